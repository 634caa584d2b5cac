#pragma once

namespace vorn {

// What the session's screens (login, registration and PIN pages) ask of the program's global state,
// which lives above them in the shell.
class ShellDuties {
public:
    virtual ~ShellDuties() = default;
    virtual void refreshTerminals() = 0;    // terminal list refresh and status ping
    virtual void fetchPermissions() = 0;    // the server permission fetch after registration
    virtual bool serverLocked() const = 0;  // the back office keeps this terminal locked
};

}  // namespace vorn
