#pragma once

namespace shell {

// Handlers that pass over their failing statements run each statement through this.
template <class Statement>
void skipping(Statement&& statement)
{
    try {
        statement();
    } catch (...) {
    }
}

}  // namespace shell
