#pragma once
// What a person types as a device's address and port, checked before it is stored: a settings page that
// takes "99999x" or "999.1.1" leaves every later print or pulse failing far from where the typo was made.
#include <QString>

namespace vorn::hostport {

// A whole number from 1 to 65535.
bool validPort(const QString& text);
// Four dotted numbers of 0 to 255, or a host name (letters, digits, '-' and '.', not all digits and dots).
bool validHost(const QString& text);

}  // namespace vorn::hostport
