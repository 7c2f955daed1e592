#pragma once

#include "changeset/ChangeSetWiz.h"

#include "platform/ProgIdFactory.h"

#include <QString>

#include <memory>

// Symbols of libCuldane.so that the host uses; everything else stays hidden.
#define CULDANE_EXPORT __attribute__((visibility("default")))

class QWidget;

namespace shell {
class Prompter;
}  // namespace shell

namespace Culdane {

// A new change-data-set wizard whose message boxes, file dialogs and window go through
// pPrompter, its window owned by pParent.
CULDANE_EXPORT std::unique_ptr<_ChangeSetWiz> CreateChangeSetWiz(shell::Prompter& pPrompter,
                                                                 QWidget* pParent = nullptr);

// Registers the library's creatable classes with the host's factory: the wizard under
// "Culdane.ChangeSetWiz", made on pPrompter (which must outlive the factory's use).
inline void RegisterClasses(platform::ProgIdFactory& pFactory, shell::Prompter& pPrompter, QWidget* pParent = nullptr)
{
    pFactory.Register<_ChangeSetWiz>(QString::fromLatin1(ChangeSetWizProgId),
                                     [&pPrompter, pParent] { return CreateChangeSetWiz(pPrompter, pParent); });
}

}  // namespace Culdane
