/*
 * Scores the samples of a text file with the run's model and writes the results to a second file,
 * from a dialog that keeps its paths and separator in the settings. A start first refuses missing
 * paths, then checks the files, and only then scores. The checks read the first lines through
 * their own readers but with the same helpers as the scoring, so both agree on which line holds
 * the labels. The scoring streams the input line by line into a block that is scored and written,
 * while the number of values on each line is noted for a closing message. The run has to be handed
 * over through Init before a start, since the checks read its training set and parameters.
 */
#include "dataview/frmCalcSet.h"

#include "dataview/ScoringColumnOrder.h"
#include "dataview/ScoringOutput.h"
#include "dataview/ScoringSeparators.h"
#include "dataview/ScoringValueCount.h"
#include "dataview/SharedScoring.h"

#include "datasets/DataFileText.h"
#include "datasets/IDataSet3.h"
#include "datasets/LocaleNumber.h"
#include "datasets/SeparatorHint.h"
#include "dataview/ScoringServices.h"
#include "objectmodel/Errors.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "platform/SameFile.h"
#include "platform/TextFile.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/SettingsStore.h"
#include "utilities/FileErrors.h"
#include "utilities/OutputFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>

namespace dataview {

namespace keys = shell::settings;

namespace {

// The input's next line that holds text: empty lines and lines of blanks before it are passed.
std::optional<QString> nextLineWithText(platform::TextLineReader& pInput, const QString& pSeparator)
{
    // Whether a line counts as blank depends on the separator. The reader is left just behind the
    // line returned, so the caller can read on from there; at the end of the input the result is
    // nullopt.
    std::optional<QString> line = pInput.next();
    while (line && (line->isEmpty() || datafile::isBlankLine(*line, pSeparator)))
        line = pInput.next();
    return line;
}

// Reads the labels line of the input, its first line that holds text, which a quoted label may
// continue over more lines; nullopt when the input has no such line.
std::optional<QString> readLabels(platform::TextLineReader& pInput, const QString& pPath, const QString& pSeparator)
{
    std::optional<QString> labels = nextLineWithText(pInput, pSeparator);
    if (!labels)
        return std::nullopt;
    // The whole labels line is read separately through the path, so pInput still stands behind its
    // first physical line. Each line break inside a quoted label means one more line to pass: a
    // labels line spread over 3 lines holds 2 breaks and takes 2 more reads. Without this, the
    // rest of a label would be scored as a sample. If the separate reading gives nothing, the
    // first line stands as it is.
    if (const std::optional<QString> whole = datafile::readLabelsLine(pPath, pSeparator)) {
        for (qsizetype more = whole->count(QStringLiteral("\r\n")); more > 0; --more)
            pInput.next();
        labels = whole;
    }
    return labels;
}

}  // namespace

QString DefaultOutputPath(const QString& pInputPath)
{
    // Puts "_out" before the last extension: "/data/set.csv" has its slash at 5 and its dot at 9
    // and becomes "/data/set_out.csv". For "/data/.csv" the dot at 6 is not beyond slash + 1, so
    // the result is "/data/.csv_out". A path without a slash gives -1, and the same comparison
    // still holds.
    const qsizetype slash = pInputPath.lastIndexOf(u'/');
    const qsizetype dot = pInputPath.lastIndexOf(u'.');
    // A dot that starts the name (".data") or stands in a folder name is no extension.
    if (dot <= slash + 1)
        return pInputPath + QStringLiteral("_out");
    return pInputPath.left(dot) + QStringLiteral("_out") + pInputPath.mid(dot);
}

frmCalcSet::frmCalcSet(const ScoringServices& pContext, QWidget* pParent)
    : ScoringDialog(pContext, QStringLiteral("frmCalcSet"), QStringLiteral("GetCalcFileName"), pParent),
      frInFile_(new QGroupBox(QStringLiteral(" Source File "))),
      txtDataPath_(new QLineEdit),
      cmdFileData_(new QPushButton(QStringLiteral("..."))),
      cmbSeparator_(new QComboBox),
      lblMessage_(new QLabel)
{
    setWindowTitle(QStringLiteral("Scoring - Text File"));
    frInFile_->setObjectName(QStringLiteral("frInFile"));
    txtDataPath_->setObjectName(QStringLiteral("txtDataPath"));
    cmdFileData_->setObjectName(QStringLiteral("cmdFileData"));
    // In a dialog a push button is an auto-default by default; switched off, Enter in a field does
    // not open the file choice.
    cmdFileData_->setAutoDefault(false);
    cmbSeparator_->setObjectName(QStringLiteral("cmbSeparator"));
    lblMessage_->setObjectName(QStringLiteral("lblResults"));
    lblMessage_->setProperty("Index", 3);
    lblMessage_->setStyleSheet(QStringLiteral("color: red"));
    lblMessage_->setWordWrap(true);
    // Failures name the user's paths and values: shown as they stand, never as markup.
    lblMessage_->setTextFormat(Qt::PlainText);
    // An empty red line keeps its one line, so that the boxes above it stand where they stood.
    lblMessage_->setMinimumHeight(lblMessage_->fontMetrics().lineSpacing());
    // The list needs its entries before the stored one can be selected further down.
    FillSeparatorList(*cmbSeparator_);

    auto* input = new QGridLayout(frInFile_);
    input->addWidget(txtDataPath_, 0, 0);
    input->addWidget(cmdFileData_, 0, 1);
    input->addWidget(cmbSeparator_, 1, 0, 1, 2);
    input->addWidget(chkUseLabels_, 2, 0, 1, 2);
    auto* frames = new QVBoxLayout;
    frames->addWidget(frInFile_);
    Arrange(frames, lblMessage_);
    resize(480, 340);

    // Form load: stored values that a control refuses leave it as it was.
    SelectStoredSeparator(*cmbSeparator_, context_, keys::CalculationSeparator);
    txtDataPath_->setText(context_.settings().read(keys::CalculationDataPath));

    // Connected once the stored values are shown, so showing them writes nothing back.
    connect(cmdFileData_, &QPushButton::clicked, this, &frmCalcSet::cmdFileData_Click);
    connect(cmbSeparator_, &QComboBox::currentIndexChanged, this, &frmCalcSet::cmbSeparator_Change);
    connect(cmdStart_, &QPushButton::clicked, this, &frmCalcSet::cmdStart_Click);
}

frmCalcSet::~frmCalcSet() = default;

void frmCalcSet::Init(std::shared_ptr<Run> pRun)
{
    // Must come before a start: the checks and the scoring use the run without testing whether
    // there is one.
    InitRun(std::move(pRun));
}

QString frmCalcSet::Path() const
{
    return txtDataPath_->text();
}
void frmCalcSet::SetPath(const QString& pValue)
{
    // Only shows the path; it is not written to the settings here, as cmdFileData_Click does after
    // a choice.
    txtDataPath_->setText(pValue);
}

void frmCalcSet::cmdFileData_Click()
{
    shell::runReported(context_.errObj(), source("GetCalcFileName"), shell::OnFailure::Clear, [&] {
        // The separator has to be chosen before a file is; without one the user is told so and
        // sent to the list.
        if (cmbSeparator_->currentIndex() < 0) {
            shell::MsgBox(context_.prompter(), QStringLiteral("Set the separator character before opening the file"),
                          shell::MsgButtons::OK, shell::MsgIcon::Information);
            cmbSeparator_->setFocus();
            return;
        }
        GetCalcFileName(context_, *txtDataPath_, QStringLiteral("Input File"), true);
        context_.settings().write(keys::CalculationDataPath, txtDataPath_->text());
        QLineEdit& output = frOutFile_->txtOutputPath();
        // An output path is proposed only while that field is empty, so a path the user has
        // already set is kept. If no input was chosen either, nothing is proposed.
        if (output.text().isEmpty() && !txtDataPath_->text().isEmpty()) {
            output.setText(DefaultOutputPath(txtDataPath_->text()));
            context_.settings().write(keys::CalculationOutPutPath, output.text());
        }
    });
}

void frmCalcSet::cmbSeparator_Change()
{
    shell::runReported(context_.errObj(), source("cmbSeparator_Change"), shell::OnFailure::Clear, [&] {
        // What is stored is the entry's position in the list, not the separator itself.
        context_.settings().write(keys::CalculationSeparator, QString::number(cmbSeparator_->currentIndex()));
    });
}

void frmCalcSet::cmdStart_Click()
{
    // A click that arrives while a scoring is under way is dropped, so two runs never write at the
    // same time from this dialog.
    if (IsRunning())
        return;
    shell::runReported(context_.errObj(), source("cmdStart_Click"), shell::OnFailure::Clear, [&] {
        if (txtDataPath_->text().isEmpty())
            return Refuse(QStringLiteral("Please choose a data file."), cmdFileData_);
        if (frOutFile_->txtOutputPath().text().isEmpty())
            return Refuse(QStringLiteral("Please choose an output file."), &frOutFile_->cmdFileOutput());
        // Emptied before the checks, so that a message of an earlier start does not stand beside
        // the outcome of this one.
        lblMessage_->clear();
        if (!CheckFiles())
            return;
        RunScoring([&] { ScoreFile(); });
    });
}

// True means the scoring may start. The checks go from the missing input to the content of its
// first lines, and the question about overwriting comes last, so the user is asked only when
// nothing else stands in the way.
bool frmCalcSet::CheckFiles()
{
    const QString input = txtDataPath_->text();
    const QString output = frOutFile_->txtOutputPath().text();
    try {
        const QFileInfo in(input);
        if (!in.isFile()) {
            shell::MsgBox(context_.prompter(), QStringLiteral("Input file not found."), shell::MsgButtons::OK,
                          shell::MsgIcon::Critical);
            return false;
        }
        // The same file under another name would be replaced while it is read.
        if (platform::sameFile(output, input)) {
            lblMessage_->setText(QStringLiteral("The output file must be different from the input file."));
            return false;
        }
        if (OutputIsOpenRunFile()) {
            lblMessage_->setText(OpenRunOutputRefusal);
            return false;
        }
        if (const std::optional<QString> refusal = LabelsOrderRefusal()) {
            lblMessage_->setText(*refusal);
            return false;
        }
        if (const std::optional<QString> clash = SourceClash()) {
            shell::MsgBox(context_.prompter(), *clash, shell::MsgButtons::OK, shell::MsgIcon::Critical);
            return false;
        }
        return ConfirmOverwrite(context_, output);
    } catch (...) {
        // Whatever fails during the checks counts against the input: the start is refused and the
        // red line says so.
        lblMessage_->setText(QStringLiteral("Invalid input file."));
        return false;
    }
}

// Gives the message to show when the chosen separator clashes in the first sample line; nullopt
// lets the start go on.
std::optional<QString> frmCalcSet::SourceClash() const
{
    if (cmbSeparator_->currentIndex() < 0)
        return std::nullopt;
    const auto entry = static_cast<SeparatorEnum>(cmbSeparator_->currentData().toInt());
    const ScoringSeparators separators;
    // Most of the work is spared here: the file is opened only for an entry that can clash at all.
    if (!separators.Clashes(entry))
        return std::nullopt;
    platform::TextLineReader input;
    if (!input.open(txtDataPath_->text()))
        return std::nullopt;  // the run reports what it cannot read
    const QString separator = SelectedSeparator(*cmbSeparator_);
    // With labels in use their line is passed first, so that the line judged below is a sample. An
    // input without a labels line has nothing to judge.
    if (chkUseLabels_->isChecked() && !readLabels(input, txtDataPath_->text(), separator))
        return std::nullopt;
    const std::optional<QString> row = nextLineWithText(input, separator);
    return row ? separators.SourceClash(entry, *row, TrainingTerminalCount()) : std::nullopt;
}

// Gives the names on the first line that holds text, or nullopt when there are none to judge: no
// separator chosen, no readable file, no such line, or an unticked box with a number on the line.
// Unticked, "x1;x2;y" gives three names at a semicolon, while "x1;2;y" gives none.
std::optional<QStringList> frmCalcSet::FirstLineNames() const
{
    if (cmbSeparator_->currentIndex() < 0)
        return std::nullopt;
    platform::TextLineReader input;
    if (!input.open(txtDataPath_->text()))
        return std::nullopt;  // the run reports what it cannot read
    const QString separator = SelectedSeparator(*cmbSeparator_);
    const std::optional<QString> line = readLabels(input, txtDataPath_->text(), separator);
    if (!line)
        return std::nullopt;
    // The names as the output's header names them.
    QStringList names = datafile::columnLabels(*line, separator, TrainingTerminalCount());
    // Unticked, a line that holds a number is a sample.
    if (!chkUseLabels_->isChecked() &&
        std::any_of(names.begin(), names.end(), [](const QString& name) { return SharedScoring::SampleNumber(name); }))
        return std::nullopt;
    return names;
}

// A nullopt means no objection to the order of the columns. The names are checked with the box
// unticked too, since a line of names shows the file's column order whether or not it is read as
// labels.
std::optional<QString> frmCalcSet::LabelsOrderRefusal() const
{
    const std::optional<QStringList> names = FirstLineNames();
    if (!names)
        return std::nullopt;
    return ScoringColumnOrderRefusal(*run_->GetDataSet(dsTrainingSet), *names,
                                     chkUseLabels_->isChecked()
                                         ? QStringLiteral("The labels of the source file")
                                         : QStringLiteral("The names on the first line of the source file"),
                                     QStringLiteral("write the columns in the model's order."));
}

// Only a hint: the scoring goes on as the box says. The text is empty when the box is ticked or
// the first line does not name the training columns.
QString frmCalcSet::FirstLineNote() const
{
    if (chkUseLabels_->isChecked())
        return {};
    const std::optional<QStringList> names = FirstLineNames();
    if (!names || !NamesTrainingColumns(*run_->GetDataSet(dsTrainingSet), *names))
        return {};
    return QStringLiteral("The first line of the source file holds the columns' names: tick \"Use Labels\" to read "
                          "it as labels. Unticked, it is scored as sample 1, an error line.");
}

int32_t frmCalcSet::TrainingTerminalCount() const
{
    // The number of inputs the model was trained on. Labels, rows and the clash check all split
    // their lines by this one count, which keeps header and values aligned.
    return shell::GetParameter(QStringLiteral("data#train_TerminalCount"), *run_).toInt();
}

// Failures inside the try block end up in the red line; those before it, such as one from creating
// the model's code, go on to the caller.
void frmCalcSet::ScoreFile()
{
    const QString code = SharedScoring::CreateModelCode(run_, context_.prompter());
    const QString inSeparator = SelectedSeparator(*cmbSeparator_);
    const QString outSeparator =
        frOutFile_->cmbSepOut().currentIndex() < 0 ? QString() : OutputSeparator(frOutFile_->cmbSepOut());
    const bool includeTerminals = frOutFile_->chkIncludeTerminals().isChecked();

    platform::TextLineReader input;
    const QString inputPath = txtDataPath_->text();
    const QString outputPath = frOutFile_->txtOutputPath().text();
    try {
        // The input is opened before WriteOutput is called, so one that cannot be read stops the
        // run before any output is begun. errno has to be read at once, before another call
        // changes it.
        if (!input.open(inputPath))
            throw fileError(errno, source("ScoreFile"), inputPath);
        const int32_t n = TrainingTerminalCount();
        // Taken before the scoring, with a reader of its own, so it does not move the position of
        // input.
        const QString note = FirstLineNote();
        ScoringValueCount counts(n);
        WriteOutput(source("ScoreFile"), outputPath, [&](QIODevice& output) {
            if (chkUseLabels_->isChecked()) {
                const std::optional<QString> labels = readLabels(input, inputPath, inSeparator);
                // Labels were asked for, but the input has no line with text.
                if (!labels)
                    throw NumberedError(62, source("ScoreFile"), QStringLiteral("Input past end of file"));
                // Named as the rows hold their values, however many names the source's line holds.
                const QString header =
                    SharedScoring::HeaderLine(ScoredColumnNames(datafile::columnLabels(*labels, inSeparator, n), n),
                                              includeTerminals, outSeparator);
                output.write((header + QStringLiteral("\r\n")).toUtf8());
            }
            SharedScoring::SampleBlock block(n, includeTerminals, outSeparator);
            // ReadRow continues where the labels left the reader. Its false marks the end of the
            // input, and an empty line does not end it.
            ScoreBlocks(block, code, output, [&](SharedScoring::SampleBlock& pBlock) {
                return ReadRow(input, inSeparator, n, pBlock, counts);
            });
        });
        // Complete only once WriteOutput has returned, as the rows are counted while they are
        // read. The hint below accepts n or n + 1 values: for 5 inputs, a separator that splits
        // the lines into 5 or 6.
        QString counted = counts.Message();
        // Lines that another separator splits into the inputs (or the inputs and the modelled
        // column): that separator named.
        if (counts.EverySampleOfAnotherCount())
            counted += datafile::ValueCountSeparatorHint(
                inputPath, chkUseLabels_->isChecked(), static_cast<SeparatorEnum>(cmbSeparator_->currentData().toInt()),
                {n, n + 1});
        // A blank goes between the two parts only when both hold text. With neither, the line
        // stays empty, which means there is nothing to report.
        lblMessage_->setText(note.isEmpty() || counted.isEmpty() ? note + counted : note + u' ' + counted);
    } catch (...) {
        // The red line says why the run ended.
        lblMessage_->setText(shell::currentError().description());
    }
}

bool frmCalcSet::ReadRow(platform::TextLineReader& pInput, const QString& pSeparator, int32_t pTerminalCount,
                         SharedScoring::SampleBlock& pBlock, ScoringValueCount& pCounts)
{
    // Blank lines are not passed over here, unlike in front of the labels, since each one gets its
    // own entry in the block.
    const std::optional<QString> line = pInput.next();
    if (!line)
        return false;
    const QList<QStringView> values = datafile::sampleValues(*line, pSeparator, pTerminalCount);
    if (values.isEmpty()) {
        pBlock.addEmptyLine();
        return true;
    }
    // The values are views into the line and end with it, so the block is given texts of its own.
    QStringList texts;
    texts.reserve(values.size());
    for (const QStringView value : values)
        texts.append(value.toString());
    // Noted whatever the number of values is; ScoreFile turns the notes into its closing message.
    pCounts.Note(texts);
    pBlock.add(texts);
    return true;
}

void frmCalcSet::SetInputEnabled(bool pEnabled)
{
    // The path, the separator and the labels box all sit in this frame, so one switch covers every
    // choice about the input.
    frInFile_->setEnabled(pEnabled);
}

}  // namespace dataview
