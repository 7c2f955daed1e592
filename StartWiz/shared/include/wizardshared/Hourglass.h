#pragma once

namespace wizardshared {

// The wait pointer while the object lives: creating it shows the hourglass over the application
// and lets the windows paint what is pending (user input stays queued); releasing it restores the
// pointer. Nested objects nest.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

}  // namespace wizardshared
