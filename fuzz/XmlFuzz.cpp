// Function-set XML (a run's function set, a run template's) and dictionary XML (the parameters of
// a template or of a converted run), read into the object model and written back.
#include "FuzzFiles.h"

#include "objectmodel/Dictionary.h"
#include "objectmodel/FunctionSet.h"
#include "utilities/NumberedError.h"

#include <pugixml.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzing::Bytes(data, size);
    pugi::xml_document document;
    if (document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()))) {
        try {
            FunctionSet functions;
            functions.Init(document);
            functions.ToString();
            functions.DFScriptBlock();
            for (const FunctionItem& item : functions.FunctionItems())
                functions.GetItemFromSymbol(item.Symbol);
        } catch (const NumberedError&) {
        }
    }
    try {
        Dictionary dictionary;
        dictionary.Init(10);
        dictionary.FromXml(QString::fromUtf8(bytes));
        dictionary.ToString();
    } catch (const NumberedError&) {
    }
    return 0;
}
