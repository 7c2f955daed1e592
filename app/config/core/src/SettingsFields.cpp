/*
 * Describes the settings panel as one constant table, a row per input control, and answers
 * questions about its rows. Each row ties a control to its label, its place in the run's
 * parameters, the keys it accepts, its spinner limits and its effect on the run history. Callers
 * walk the whole table or find a row by control name and index, then pass that row to FieldKey for
 * the storage key or to FieldPhrase for the wording of a warning. FilterKey needs just the key
 * kind of a row. Nothing here changes at run time, so a new setting starts as a new row.
 */
#include "config/core/SettingsFields.h"

#include "shell/core/Confirmations.h"
#include "shell/core/InputFilters.h"

#include <iterator>

namespace config {

namespace {

using enum KeyFilterKind;
using enum FieldControl;

// Marks a control that stands alone, outside an indexed group such as txtOpVals. It is compared
// like any other index, so a search for such a control must pass -1. It also appears in the label
// column, for a label without an index or a control without a label.
constexpr int NoIndex = -1;
// Used in the column of characters, beside real lengths such as 3 or 16. The length is no check of
// the value: three characters leave room for 999 in the number of genes, whose spinner ends at 64.
// Fields without a length can still have a key filter, as the timeout has.
constexpr int NoLimit = 0;

// clang-format off
constexpr SettingsField Fields[] = {
    // control, index, tab, kind, label, label index, caption,
    // namespace, element, type, characters, keys, spinner, minimum, maximum, reset, history, phrase
    {"cmbCategoria", NoIndex, GeneralTab, ComboBox, "lblOpValsSp", 0, "&Problem Category:",
     "set_gen", "ProblemCategory", 2, NoLimit, None, nullptr, 0, 0, nullptr, false, ""},
    {"cmbLinkFunction", NoIndex, GeneralTab, ComboBox, "lblOpValsSp", 1, "&Linking Function:",
     "set_gen", "LinkingFunction", 2, NoLimit, None, nullptr, 0, 0, "43", true, "the Linking Function"},
    {"txtOpVals", 0, GeneralTab, TextBox, "lblOpVals", 0, "Number of &Genes:",
     "set_gen", "Genes", 3, 3, Digits, "vsOpVals", 1, 65, "1", true, nullptr},
    {"txtOpVals", 1, GeneralTab, TextBox, "lblOpVals", 1, "&Head Size:",
     "set_gen", "Head", 3, 3, Digits, "vsOpVals", 1, 257, "1", true, nullptr},
    {"txtOpVals", 2, GeneralTab, TextBox, "lblOpVals", 2, "Number of &Chromosomes:",
     "set_gen", "Chromosomes", 3, 6, Digits, "vsOpVals", 1, 4097, "1", false, nullptr},
    {"cmbTimeSeriesMode", NoIndex, GeneralTab, ComboBox, "lblTimeSeriesMode", NoIndex, "Prediction &Mode:",
     "set_gen", "tsIsTesting", 2, NoLimit, None, nullptr, 0, 0, nullptr, true, "the Prediction Mode"},
    {"txtOpVals", 3, GeneralTab, TextBox, "lblOpVals", 3, "&Embedding Dimension:",
     "set_gen", "tsEmbeddDim", 3, 4, Digits, "vsOpVals", 1, EmbeddingDimensionLimit + 1, "1", true, nullptr},
    {"txtOpVals", 4, GeneralTab, TextBox, "lblOpVals", 4, "&Delay Time:",
     "set_gen", "tsDelayTime", 3, 4, Digits, "vsOpVals", 1, 32767, "1", true, nullptr},
    {"txtOpVals", 16, GeneralTab, TextBox, "lblOpVals", 16, "Testing &Predictions:",
     "set_gen", "tsTestSamples", 3, 4, Digits, "vsOpVals", 0, 32767, "0", true, nullptr},
    {"txtOpVals", 10, GeneralTab, TextBox, "lblOpVals", 10, "&Training Samples:",
     "data", "train_Samples", 3, 6, Digits, nullptr, 0, 0, "0", false, nullptr},
    {"txtOpVals", 18, GeneralTab, TextBox, "lblOpVals", 18, "Testing &Samples:",
     "data", "test_Samples", 3, 6, Digits, nullptr, 0, 0, "0", false, nullptr},
    {"chkAGC", NoIndex, GeneralTab, CheckBox, nullptr, NoIndex, "&Enable Complexity Increase",
     "set_gen", "ACIEnabled", 11, NoLimit, None, nullptr, 0, 0, nullptr, false, ""},
    {"txtOpVals", 13, GeneralTab, TextBox, "lblOpVals", 13, "Generations &without Change:",
     "set_gen", "ACIGenerations", 3, NoLimit, Digits, "vsOpVals", 1, 32767, "0", false, nullptr},
    {"txtOpVals", 14, GeneralTab, TextBox, "lblOpVals", 14, "&Number of Tries:",
     "set_gen", "ACICycles", 3, NoLimit, Digits, "vsOpVals", 1, 32767, "0", false, nullptr},
    {"txtOpVals", 15, GeneralTab, TextBox, "lblOpVals", 15, "Ma&x. Complexity:",
     "set_gen", "ACIMaxComplexity", 3, NoLimit, Digits, "vsOpVals", 1, 65, "0", false, nullptr},

    {"cmbErrorType", NoIndex, FitnessTab, ComboBox, "lblOpVals", opvals::FitnessFunctionLabel, "&Fitness Function:",
     "set_ff", "ErrorType", 2, NoLimit, None, nullptr, 0, 0, "0", false, ""},
    {"txtOpVals", 7, FitnessTab, TextBox, "lblOpVals", 7, "&Selection Range:",
     "set_ff", "SelectionRange", 5, 16, Number, nullptr, 0, 0, "0", false, nullptr},
    {"txtOpVals", 8, FitnessTab, TextBox, "lblOpVals", 8, "&Precision:",
     "set_ff", "Precision", 5, 16, Number, nullptr, 0, 0, "0", false, nullptr},
    {"txtOpVals", 9, FitnessTab, TextBox, "lblOpVals", 9, "0/1 &Rounding Threshold:",
     "set_ff", "Threshold", 5, 16, SignedNumber, nullptr, 0, 0, "0", false, nullptr},
    {"txtCustomFitnessFunction", NoIndex, FitnessTab, MultiLineText, nullptr, NoIndex, "Custom Fitness Function ",
     "set_ff", "CustomFitnessFunction", 8, NoLimit, None, nullptr, 0, 0, "", false, ""},
    {"txtOpVals", 11, FitnessTab, TextBox, "lblOpVals", 11, "&Max. Training Fitness:",
     "set_ff", "CFFTrainMaxFitness", 5, NoLimit, Number, nullptr, 0, 0, "0", false, nullptr},
    {"txtOpVals", 17, FitnessTab, TextBox, "lblOpVals", 17, "Ma&x. Testing Fitness:",
     "set_ff", "CFFTestMaxFitness", 5, NoLimit, Number, nullptr, 0, 0, "0", false, nullptr},
    {"txtOpVals", 12, FitnessTab, TextBox, "lblOpVals", 12, "Time&out:",
     "set_ff", "CFFTimeout", 5, NoLimit, Digits, nullptr, 0, 0, "0", false, nullptr},

    {"txtGeneOps", 0, GeneticOperatorsTab, TextBox, "lblGeneOps", 0, "&Mutation:",
     "set_gop", "Mutation", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
    {"txtGeneOps", 1, GeneticOperatorsTab, TextBox, "lblGeneOps", 1, "&Inversion:",
     "set_gop", "Inversion", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
    {"txtGeneOps", 2, GeneticOperatorsTab, TextBox, "lblGeneOps", 2, "&One-Point Recombination:",
     "set_gop", "OnePointRec", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
    {"txtGeneOps", 3, GeneticOperatorsTab, TextBox, "lblGeneOps", 3, "T&wo-Point Recombination:",
     "set_gop", "TwoPointRec", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
    {"txtGeneOps", 4, GeneticOperatorsTab, TextBox, "lblGeneOps", 4, "&Gene Recombination:",
     "set_gop", "GeneRec", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
    {"txtGeneOps", 5, GeneticOperatorsTab, TextBox, "lblGeneOps", 5, "Gene &Transposition:",
     "set_gop", "GeneTransp", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
    {"txtGeneOps", 6, GeneticOperatorsTab, TextBox, "lblGeneOps", 6, "I&S Transposition: ",
     "set_gop", "IS", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
    {"txtGeneOps", 7, GeneticOperatorsTab, TextBox, "lblGeneOps", 7, "&RIS Transposition:",
     "set_gop", "RIS", 5, 16, Number, nullptr, 0, 0, "0", false, ""},

    {"chkUseNCs", NoIndex, NumericalConstantsTab, CheckBox, nullptr, NoIndex, "&Use Random Numerical Constants",
     "set_ncs", "NCuse", 11, NoLimit, None, nullptr, 0, 0, "0", true, ""},
    {"cmbNCType", NoIndex, NumericalConstantsTab, ComboBox, "lblNC", 0, "Data &Type:",
     "set_ncs", "NCtype", 2, NoLimit, None, nullptr, 0, 0, "0", false, ""},
    {"txtNCncs", NoIndex, NumericalConstantsTab, TextBox, "lblNC", 1, "&Constants per Gene:",
     "set_ncs", "NCnumconsts", 3, 6, SignedDigits, "vsNCnsc", 1, 101, "1", true, "the number of Random Constants"},
    {"txtNCVals", 0, NumericalConstantsTab, TextBox, "lblNC", 2, "&Lower Bound:",
     "set_ncs", "NClbound", 5, NoLimit, SignedDigits, nullptr, 0, 0, "0", false, ""},
    {"txtNCVals", 1, NumericalConstantsTab, TextBox, "lblNC", 3, "Upper &Bound:",
     "set_ncs", "NCubound", 5, NoLimit, SignedDigits, nullptr, 0, 0, "0", false, ""},
    {"txtNCGeneOps", 0, NumericalConstantsTab, TextBox, "lblNC", 4, "&RNC Mutation:",
     "set_ncs", "NCmutation", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
    {"txtNCGeneOps", 1, NumericalConstantsTab, TextBox, "lblNC", 5, "Dc &Mutation:",
     "set_ncs", "NCdcMutation", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
    {"txtNCGeneOps", 2, NumericalConstantsTab, TextBox, "lblNC", 6, "Dc I&S Transposition:",
     "set_ncs", "NCdcTransp", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
    {"txtNCGeneOps", 3, NumericalConstantsTab, TextBox, "lblNC", 7, "Dc &Inversion:",
     "set_ncs", "NCdcInversion", 5, 16, Number, nullptr, 0, 0, "0", false, ""},
};
// clang-format on

}  // namespace

// The rows come in table order, and SettingsOutOfRange lists its findings in that order, so moving
// a row also moves its line in that message. The spinner maximum of a row is one above the highest
// value allowed: the genes row holds 1 and 65, which FieldRange turns into 1 to 64. A row without
// a spinner has 0 for both limits, which is no range; check the spinner pointer before using them.
std::span<const SettingsField> SettingsFields()
{
    // The table is a constant of static lifetime, so the span and pointers to its rows stay valid
    // for the whole program.
    return Fields;
}

// Name and index together identify a row, since the text boxes of a group share one name:
// "txtOpVals" with 3 is the embedding dimension and with 16 the testing predictions. The numbers
// follow no order in the table, so an index is not a position in it.
const SettingsField* FindSettingsField(QStringView pControl, int pIndex)
{
    // The name must match exactly, including case. The first match is returned, so a new row needs
    // a pair of name and index not used before.
    for (const SettingsField& field : Fields)
        if (field.index == pIndex && pControl == QLatin1String(field.control))
            return &field;
    // Callers must expect null for an unknown pair. Otherwise the pointer leads into the table and
    // must not be deleted.
    return nullptr;
}

QString FieldKey(const SettingsField& pField)
{
    // The number of genes gives set_gen#Genes, the testing samples data#test_Samples.
    // SettingsOutOfRange reads the stored value under this key, so renaming a namespace or element
    // in the table makes it look elsewhere.
    return QLatin1String(pField.nameSpace) + QLatin1Char('#') + QLatin1String(pField.element);
}

int FilterKey(KeyFilterKind pKind, int KeyAscii, const QString& pDecimalSeparator)
{
    // Without a default branch a compiler can warn when a new kind is added but not handled. The
    // decimal separator matters to the two kinds with fractions; the whole-number kinds ignore it.
    switch (pKind) {
    case KeyFilterKind::Digits:
        return shell::FilterIntegerKey(KeyAscii);
    case KeyFilterKind::SignedDigits:
        return shell::FilterSignedIntegerKey(KeyAscii);
    case KeyFilterKind::Number:
        return shell::FilterFloatKey(KeyAscii, pDecimalSeparator);
    case KeyFilterKind::SignedNumber:
        return shell::FilterSignedFloatKey(KeyAscii, pDecimalSeparator);
    // Drop-down lists, check boxes and the custom fitness text have this kind; their keys go
    // through unchanged.
    case KeyFilterKind::None:
        break;
    }
    return KeyAscii;
}

// An empty result has two sources: a field that leaves the run history alone, and a row whose
// phrase is an empty text. The check box for the random constants is of the second sort, as it
// does invalidate the history. To learn whether the history is at stake, read invalidatesHistory,
// not this text.
QString FieldPhrase(const SettingsField& pField)
{
    // This test comes first because many rows with a null phrase, such as the training samples, do
    // not touch the history and must not get a phrase by index.
    if (!pField.invalidatesHistory)
        return {};
    // Null and an empty text differ here: null hands the choice to the index below, while "" is a
    // phrase of its own and is returned as it is. The linking function returns "the Linking
    // Function" from its row.
    if (pField.phrase)
        return QString::fromLatin1(pField.phrase);
    // The rows that get here are all txtOpVals fields, with the indices 0, 1, 3, 4 and 16. The
    // index alone is passed on, so a row of another group, or one without an index, needs a phrase
    // of its own in the table.
    return shell::SettingPhrase(pField.index);
}

}  // namespace config
