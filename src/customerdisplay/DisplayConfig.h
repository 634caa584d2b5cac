#pragma once
#include <QString>
#include <string>

namespace vorn::customerdisplay {

// The display's own configuration: it always runs the product's first flavour, so its event server and
// node service are that flavour's (VORN_SERVER stands in for both, as on the terminal).
class DisplayConfig {
public:
    static QString eventServer();
    static QString vornNode();  // ends with "/"
    static std::string currency() { return "$"; }
    static QString logo();  // the product logo among the program's images
};

}  // namespace vorn::customerdisplay
