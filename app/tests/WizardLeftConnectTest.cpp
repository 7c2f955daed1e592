// A connect of the new-run wizard's library left in its driver as a user leaves it: Next on a data
// source whose server accepts and never answers, Escape on the wait window, the wizard cancelled.
// The program's end counts it, whichever library started it, until its driver returns.
#include "Components.h"

#include "MainWindowFixture.h"
#include "QueryPageActions.h"

#include "odbctest/SilentServers.h"
#include "odbctest/Threads.h"
#include "platform/ThreadCalls.h"
#include "wizardshared/ControlArray.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

namespace {

const QString kSilentSource = QStringLiteral("qelpghung");

class WizardLeftConnectTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        components = programComponents();
        makeWindow();
    }
};

void clickNext(QDialog& pWizard)
{
    QPushButton* next = wizardshared::ArrayElement<QPushButton>(pWizard, QStringLiteral("cmdNav"), 3);
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
}

// Types pText into the wizard's box pName.
void typeInto(QDialog& pWizard, const char* pName, const QString& pText)
{
    auto* box = pWizard.findChild<QLineEdit*>(QLatin1String(pName));
    ASSERT_NE(box, nullptr) << pName;
    QTest::keyClicks(box, pText);
}

}  // namespace

TEST_F(WizardLeftConnectTest, TheProgramsEndCountsItUntilItsDriverReturns)
{
    SILENT_SOURCE_OR_SKIP(kSilentSource);
    // Calls that other tests left end first, so that the wizard's own is counted.
    odbctest::SilentServers::hangUp();
    ASSERT_TRUE(odbctest::noThreadCallRunning());
    bool escaped = false;
    prompter().onModal([&](QDialog& pWizard) {
        if (pWizard.objectName() != u"frmWizard")
            return static_cast<int>(QDialog::Rejected);
        pWizard.show();
        clickNext(pWizard);
        typeInto(pWizard, "txtRunName", QStringLiteral("Left connect"));
        clickNext(pWizard);
        if (auto* database = wizardshared::ArrayElement<QRadioButton>(pWizard, QStringLiteral("optDataSource"), 1))
            database->click();
        clickNext(pWizard);
        if (auto* source = pWizard.findChild<QComboBox*>(QStringLiteral("cmbDSN")))
            querytest::choose(*source, kSilentSource);
        typeInto(pWizard, "txtUserId", QStringLiteral("qel"));
        // Escape on the wait window once the driver has the connect.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* wait = pWizard.findChild<QProgressDialog*>(QStringLiteral("frmExportWait"));
            if (wait == nullptr || !wait->isVisible() || odbctest::threadsNamed(QStringLiteral("odbc connect")) == 0)
                return;
            watch.stop();
            QTest::keyClick(wait, Qt::Key_Escape);
            escaped = true;
        });
        watch.start(20);
        clickNext(pWizard);
        return static_cast<int>(QDialog::Rejected);
    });
    window->mnuFileNew_Click();
    ASSERT_TRUE(escaped);
    EXPECT_EQ(prompter().messages(), QStringList());
    EXPECT_EQ(window->openRuns().count(), 0);
    EXPECT_EQ(odbctest::threadsNamed(QStringLiteral("odbc connect")), 1);
    EXPECT_EQ(platform::odbc::threadCallsRunning(), 1);
    odbctest::SilentServers::hangUp();
    EXPECT_TRUE(odbctest::noThreadCallRunning(std::chrono::seconds(20)));
}
