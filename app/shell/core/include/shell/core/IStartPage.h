#pragma once

namespace shell {

// The start page panel as the recent-files list sees it: told when the list changed, it shows the
// start page again when that is the page on view, else nothing.
class IStartPage {
public:
    virtual ~IStartPage() = default;
    virtual void UpdateMRU() = 0;
};

}  // namespace shell
