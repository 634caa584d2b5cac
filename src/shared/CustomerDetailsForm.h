#pragma once
// The customer-details dialog's form: a name and an e-mail address asked for when a ticket is shared by
// e-mail and has no customer. The fields are checked only when "Share" is pressed.
//
//   CustomerDetailsForm f;
//   f.name = "Ana"; f.email = "ana@example.co";
//   if (std::optional<Json> r = f.share()) ...  // {"name": "Ana", "email": "ana@example.co"}
//   else f.nameError(), f.emailError();         // the messages shown under the fields
#include <QString>
#include <optional>

#include "record/Value.h"

namespace vorn {

struct CustomerDetailsForm {
    QString name, email;

    // Only an empty name is refused: a name of one blank passes.
    static bool nameValid(const QString& name) { return !name.isEmpty(); }
    // A local part (dot-separated runs without brackets, parentheses, backslash, comma, semicolon, colon,
    // at sign, double quote or white space; or any quoted text), the at sign, then a bracketed IPv4
    // address or labels of letters, digits and hyphens ending in a label of two letters or more.
    static bool emailValid(const QString& email);

    // The answer {"name", "email"} when both fields pass; otherwise none, and the messages below say why.
    std::optional<Json> share();
    const QString& nameError() const { return nameError_; }    // "Enter Customer Name" or empty
    const QString& emailError() const { return emailError_; }  // "Enter Valid email" or empty

private:
    QString nameError_, emailError_;
};

}  // namespace vorn
