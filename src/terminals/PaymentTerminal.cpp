#include "terminals/PaymentTerminal.h"

namespace vorn {

std::optional<TerminalKind> terminalKindOf(const std::string& paymentType) {
    if (paymentType == "EFTPOS") return TerminalKind::Verifone;
    if (paymentType == "WINCAVE") return TerminalKind::Windcave;
    if (paymentType == "smartConnect") return TerminalKind::SmartConnect;
    return std::nullopt;
}

const char* paymentTypeOf(TerminalKind kind) {
    switch (kind) {
        case TerminalKind::Verifone:
            return "EFTPOS";
        case TerminalKind::Windcave:
            return "WINCAVE";
        case TerminalKind::SmartConnect:
            return "smartConnect";
    }
    return "EFTPOS";
}

}  // namespace vorn
