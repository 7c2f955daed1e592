#include "Components.h"

#include "shell/core/Errwarden.h"

shell::Components programComponents()
{
    shell::Components components;
    components.createErrorHandler = [](shell::Prompter& prompter) -> std::unique_ptr<shell::IErrorHandler> {
        return std::make_unique<shell::Errwarden>(prompter);
    };
    return components;
}
