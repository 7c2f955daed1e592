/*
 * Supplies what scoring forms share around their output: the separator lists, the file chooser,
 * the overwrite question, the output frame and the result boxes. The frame loads its controls from
 * the settings when it is built and writes each one back as the user changes it, so the next form
 * starts with the same choices. Separators are stored as positions in the list, which ties the
 * stored values to the order in which FillSeparatorList adds its entries.
 */
#include "dataview/ScoringOutput.h"

#include "datasets/SharedFunctions.h"
#include "dataview/ScoringSeparators.h"
#include "dataview/ScoringServices.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/PathFunctions.h"
#include "shell/core/Prompter.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dataview {

namespace keys = shell::settings;

// The order is part of the stored settings: a stored "2" means the comma entry. Moving an entry or
// inserting one before the end would change what existing settings select. The item data carries
// the enum value, so reading a choice does not depend on the position.
void FillSeparatorList(QComboBox& pList)
{
    pList.addItem(QStringLiteral("Space separated values"), static_cast<int>(seSpace));
    pList.addItem(QStringLiteral("Tab separated values"), static_cast<int>(seTab));
    pList.addItem(QStringLiteral("Comma separated values (CSV)"), static_cast<int>(seComma));
    pList.addItem(QStringLiteral("Semi-colon separated values"), static_cast<int>(seSemiColon));
}

// Empty when nothing is selected, which SelectStoredSeparator can leave behind.
QString SelectedSeparator(const QComboBox& pList)
{
    if (pList.currentIndex() < 0)
        return {};
    return ::SeparatorToString(static_cast<SeparatorEnum>(pList.currentData().toInt()));
}

// Needs a selected entry: without one the item data is invalid and toInt() turns it into 0, which
// is then taken for an enum value.
QString OutputSeparator(const QComboBox& pList)
{
    return ScoringSeparators().Output(static_cast<SeparatorEnum>(pList.currentData().toInt()));
}

// Fill the list first, as the index is checked against its count. With the four entries "3"
// selects the last one, while "4", "-1", an empty value or text that is no number clears the
// selection.
void SelectStoredSeparator(QComboBox& pList, const ScoringServices& pContext, const shell::SettingKey& pKey)
{
    bool ok = false;
    const short index = pContext.settings().read(pKey).toShort(&ok);
    pList.setCurrentIndex(ok && index >= 0 && index < pList.count() ? index : -1);
}

// A cancelled dialog changes neither the box nor the remembered folder. That folder is one setting
// for all callers, so choosing a file here also moves the starting point of the next chooser.
void GetCalcFileName(const ScoringServices& pContext, QLineEdit& pBox, const QString& pTitle, bool pMustExist)
{
    shell::SettingsStore& settings = pContext.settings();
    QString folder = settings.read(keys::CalculationInitDir);
    if (folder.isEmpty())
        folder = shell::GetMyDocumentsFolder();
    shell::FileDialogRequest request;
    request.mode = shell::FileDialogMode::Open;
    request.title = pTitle;
    request.filter = QStringLiteral("All Files (*)|*");
    // The closing slash makes this a folder with no file name given; an empty name goes out when
    // no folder is known.
    request.fileName = folder.isEmpty() ? QString() : QDir(folder).absolutePath() + u'/';
    request.defaultSuffix.clear();
    request.mustExist = pMustExist;
    // The dialog does not ask about existing files; ConfirmOverwrite has that question.
    request.confirmOverwrite = false;
    const std::optional<QString> chosen = pContext.prompter().ShowFileDialog(request);
    if (!chosen)
        return;
    pBox.setText(*chosen);
    settings.write(keys::CalculationInitDir, QFileInfo(*chosen).absolutePath() + u'/');
}

// True when the run may go ahead: at once if no file is there, otherwise only on Yes. No and
// Cancel both come back as false.
bool ConfirmOverwrite(const ScoringServices& pContext, const QString& pPath)
{
    if (!QFileInfo(pPath).isFile())
        return true;
    const QString text = QStringLiteral("The output file ") + QFileInfo(pPath).fileName() +
                         QStringLiteral(" already exists.\r\n\r\nDo you want to overwrite it?");
    // Return answers No, Escape Cancel. Yes leaves the file to the run, which replaces it only once
    // the new output is whole.
    return shell::MsgBox(pContext.prompter(), text, shell::MsgButtons::YesNoCancel, shell::MsgIcon::Question, {},
                         shell::MsgAnswer::No) == shell::MsgAnswer::Yes;
}

ScoringOutputFrame::ScoringOutputFrame(const ScoringServices& pContext, QString pSourcePrefix, QString pChooserHandler,
                                       QWidget* pParent)
    : QGroupBox(QStringLiteral(" Output File "), pParent),
      context_(pContext),
      sourcePrefix_(std::move(pSourcePrefix)),
      chooserHandler_(std::move(pChooserHandler)),
      txtOutputPath_(new QLineEdit),
      cmdFileOutput_(new QPushButton(QStringLiteral("..."))),
      cmbSepOut_(new QComboBox),
      chkIncludeTerminals_(new QCheckBox(QStringLiteral("&Include Independent Variables"))),
      lblSepOutNote_(new QLabel)
{
    setObjectName(QStringLiteral("frOutFile"));
    txtOutputPath_->setObjectName(QStringLiteral("txtOutputPath"));
    cmdFileOutput_->setObjectName(QStringLiteral("cmdFileOutput"));
    cmdFileOutput_->setAutoDefault(false);
    cmbSepOut_->setObjectName(QStringLiteral("cmbSepOut"));
    chkIncludeTerminals_->setObjectName(QStringLiteral("chkIncludeTerminals"));
    lblSepOutNote_->setObjectName(QStringLiteral("lblSepOutNote"));
    lblSepOutNote_->setWordWrap(true);
    lblSepOutNote_->setTextFormat(Qt::PlainText);
    FillSeparatorList(*cmbSepOut_);

    auto* grid = new QGridLayout(this);
    grid->addWidget(txtOutputPath_, 0, 0);
    grid->addWidget(cmdFileOutput_, 0, 1);
    grid->addWidget(cmbSepOut_, 1, 0, 1, 2);
    grid->addWidget(lblSepOutNote_, 2, 0, 1, 2);
    grid->addWidget(chkIncludeTerminals_, 3, 0, 1, 2);

    // Stored values that a control refuses leave it as it was.
    const shell::SettingsStore& settings = context_.settings();
    SelectStoredSeparator(*cmbSepOut_, context_, keys::CalculationSeparatorOut);
    txtOutputPath_->setText(settings.read(keys::CalculationOutPutPath));
    chkIncludeTerminals_->setChecked(settings.read(keys::CalculationIncludeTerminals).trimmed() == u"1");
    // Called by hand because the signal that normally does it is not connected yet.
    ShowSeparatorNote();

    // Connected once the stored values are shown, so showing them writes nothing back.
    connect(cmdFileOutput_, &QPushButton::clicked, this, &ScoringOutputFrame::ChooseOutputFile);
    connect(cmbSepOut_, &QComboBox::currentIndexChanged, this, &ScoringOutputFrame::ShowSeparatorNote);
    connect(cmbSepOut_, &QComboBox::currentIndexChanged, this, &ScoringOutputFrame::cmbSepOut_Change);
    connect(chkIncludeTerminals_, &QCheckBox::clicked, this, &ScoringOutputFrame::chkIncludeTerminals_Click);
}

// The box's text is stored even after a cancelled dialog, so a path typed by hand is kept this way
// too.
void ScoringOutputFrame::ChooseOutputFile()
{
    shell::runReported(context_.errObj(), sourcePrefix_ + chooserHandler_, shell::OnFailure::Clear, [&] {
        GetCalcFileName(context_, *txtOutputPath_, QStringLiteral("Output File"), false);
        context_.settings().write(keys::CalculationOutPutPath, txtOutputPath_->text());
    });
}

// Stores the list position, as SelectStoredSeparator expects, not the enum value.
void ScoringOutputFrame::cmbSepOut_Change()
{
    shell::runReported(
        context_.errObj(), sourcePrefix_ + QStringLiteral("cmbSepOut_Change"), shell::OnFailure::Clear,
        [&] { context_.settings().write(keys::CalculationSeparatorOut, QString::number(cmbSepOut_->currentIndex())); });
}

void ScoringOutputFrame::chkIncludeTerminals_Click()
{
    shell::runReported(
        context_.errObj(), sourcePrefix_ + QStringLiteral("chkIncludeTerminals_Click"), shell::OnFailure::Clear, [&] {
            context_.settings().write(keys::CalculationIncludeTerminals,
                                      chkIncludeTerminals_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        });
}

// An empty note hides the label, so it takes up no row of the grid. Showing or hiding it changes
// the layout, to which ScoringDialog::event answers by fitting the form's height.
void ScoringOutputFrame::ShowSeparatorNote()
{
    const QString note =
        cmbSepOut_->currentIndex() < 0
            ? QString()
            : ScoringSeparators().OutputNote(static_cast<SeparatorEnum>(cmbSepOut_->currentData().toInt()));
    lblSepOutNote_->setText(note);
    lblSepOutNote_->setVisible(!note.isEmpty());
}

ScoringResults::ScoringResults(QWidget* pParent) : QWidget(pParent)
{
    const QString captions[3] = {QStringLiteral("Sample No:"), QStringLiteral("Output:"), QStringLiteral("Run Name:")};
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(captions[i]);
        // The three labels share one object name, as do the boxes; the Index property tells them
        // apart.
        labels_[i]->setObjectName(QStringLiteral("lblResults"));
        labels_[i]->setProperty("Index", i);
        boxes_[i] = new QLineEdit;
        boxes_[i]->setObjectName(QStringLiteral("txtResults"));
        boxes_[i]->setProperty("Index", i);
        boxes_[i]->setReadOnly(true);
    }
    // Run name first, then the sample number and the output; each box beside its caption.
    const int boxOfLabel[3] = {1, 2, 0};
    const int rowOfLabel[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(labels_[i], rowOfLabel[i], 0);
        grid->addWidget(boxes_[boxOfLabel[i]], rowOfLabel[i], 1);
    }
}

}  // namespace dataview
