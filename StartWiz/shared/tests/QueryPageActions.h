#pragma once

#include "MixedTable.h"

#include "wizardshared/QueryStep.h"

#include "odbctest/OdbcSandbox.h"
#include "odbctest/TestSources.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

#include <stdexcept>

// What a user does on the wizards' database and query pages, for the tests of both wizards.
namespace querytest {

// The sandbox's source "qeltest" with the tables "train" (60 records) and "test" (20), fields x,
// y and z; nullptr without the SQLite ODBC driver.
inline odbctest::OdbcSandbox* TrainAndTestSource()
{
    odbctest::OdbcSandbox* box = odbctest::OdbcSandbox::get();
    if (box != nullptr)
        box->reset(QStringLiteral("qeltest"), odbctest::numberTable("train", 60) + odbctest::numberTable("test", 20));
    return box;
}

// The statements that make, on the source, "test" (numberTable, 20 records) and two tables of its
// records whose fields stand y, x, z: "swapped", its names plain, and "Capitals", its names "Y",
// "X" and "Z" quoted, as a server that folds plain names keeps them.
inline QStringList TestAndSwappedTables(const odbctest::TestSource& pSource)
{
    const auto q = [&](const QString& name) { return pSource.quote(name); };
    return pSource.numberTable(QStringLiteral("test"), 20) +
           QStringList{QStringLiteral("CREATE TABLE swapped (y REAL, x REAL, z REAL)"),
                       QStringLiteral("INSERT INTO swapped SELECT y, x, z FROM test"),
                       "CREATE TABLE " + q("Capitals") + " (" + q("Y") + " REAL, " + q("X") + " REAL, " + q("Z") +
                           " REAL)",
                       "INSERT INTO " + q("Capitals") + " SELECT y, x, z FROM test"};
}

// A query page's order: the Sort By entry and DESC.
struct SortChoice {
    QString field;  // "(None)" or a field name
    bool descending = false;
};

inline QStringList items(const QComboBox& pList)
{
    QStringList texts;
    for (int i = 0; i < pList.count(); ++i)
        texts << pList.itemText(i);
    return texts;
}

// Chooses the entry as a click on it does.
inline void choose(QComboBox& pList, const QString& pText)
{
    const int index = pList.findText(pText);
    ASSERT_GE(index, 0) << pText.toStdString();
    pList.setCurrentIndex(index);
    emit pList.activated(index);
}

// Checks exactly the named fields.
inline void check(QListWidget& pList, const QStringList& pNames)
{
    for (int row = 0; row < pList.count(); ++row)
        pList.item(row)->setCheckState(pNames.contains(pList.item(row)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Chooses the order on a query page as a user does (DESC only where the page has it).
inline void chooseOrder(const wizardshared::QueryStep& pPage, const SortChoice& pOrder)
{
    choose(*pPage.cmbSort, pOrder.field);
    if (pPage.chkDesc != nullptr && pPage.chkDesc->isChecked() != pOrder.descending)
        pPage.chkDesc->click();
}

// What a query page shows, one entry each: the table, the ticked fields, the dependent variable,
// the samples, the sort field, DESC and Use Labels.
inline QStringList choices(const wizardshared::QueryStep& pPage)
{
    QStringList ticked;
    for (int row = 0; row < pPage.lstFields->count(); ++row)
        if (pPage.lstFields->item(row)->checkState() == Qt::Checked)
            ticked << pPage.lstFields->item(row)->text();
    const auto box = [](const QCheckBox* pBox) { return pBox != nullptr && pBox->isChecked() ? "ticked" : "-"; };
    return {
        pPage.cmbTables->currentText(), ticked.join(u','),  pPage.cmbDepVar->currentText(), pPage.txtSamples->text(),
        pPage.cmbSort->currentText(),   box(pPage.chkDesc), box(pPage.chkDbUseLabels)};
}

// Fills a query page: the table, x and y ticked, z dependent, the samples typed; what it shows then.
inline QStringList fillPage(wizardshared::QueryStep& pPage, const QString& pTable, const QString& pSamples)
{
    choose(*pPage.cmbTables, pTable);
    check(*pPage.lstFields, {"x", "y"});
    choose(*pPage.cmbDepVar, "z");
    pPage.txtSamples->setText(pSamples);
    return choices(pPage);
}

// The query page pIndex of a wizard's window.
inline const wizardshared::QueryStep& queryPage(const QWidget& pForm, int pIndex)
{
    for (const wizardshared::QueryStep* page : pForm.findChildren<wizardshared::QueryStep*>())
        if (page->index() == pIndex)
            return *page;
    throw std::logic_error("no query page");
}

inline int checkedCount(const QListWidget& pList)
{
    int count = 0;
    for (int row = 0; row < pList.count(); ++row)
        count += pList.item(row)->checkState() == Qt::Checked ? 1 : 0;
    return count;
}

// Types pText into the editable source box pSource, the focus in it, and leaves the page with
// Alt+N, Next's shortcut, still in the box; true once pMoved says the wizard moved on (the shortcut
// presses the button and lets it go a moment later, as a click), which takes a connect and a
// table list: a minute at most, however busy the machine.
inline bool typeSourceAndPressNext(QComboBox& pSource, const QString& pText, const std::function<bool()>& pMoved)
{
    QLineEdit* box = pSource.lineEdit();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, pText);
    EXPECT_EQ(box->text(), pText);
    QTest::keyClick(box, Qt::Key_N, Qt::AltModifier);
    return QTest::qWaitFor(pMoved, 60000);
}

// Watches for the wait window of a read over pPage's window: when it is up, and presses its Cancel
// once it has been up for pAfter ms. Paint events of pPage in the meantime are counted.
class WaitWatcher : public QObject {
public:
    WaitWatcher(QWidget& pPage, int pAfter) : page_(pPage), after_(pAfter)
    {
        page_.installEventFilter(this);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] { look(); });
        poll_.start(20);
        clock.start();
    }
    QElapsedTimer clock;
    qint64 shownAt = -1;
    qint64 cancelledAt = -1;
    QString text;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        paints += pEvent->type() == QEvent::Paint && shownAt >= 0 ? 1 : 0;
        return false;
    }

private:
    void look()
    {
        auto* dialog = page_.window()->findChild<QProgressDialog*>("frmExportWait");
        if (dialog == nullptr || !dialog->isVisible() || cancelledAt >= 0)
            return;
        if (shownAt < 0) {
            shownAt = clock.elapsed();
            text = dialog->labelText();
        }
        page_.update();
        if (clock.elapsed() - shownAt >= after_) {
            cancelledAt = clock.elapsed();
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                button->click();
        }
    }
    QWidget& page_;
    int after_;
    QTimer poll_;
};

// The statements that make the view "slow" of the fields x, y and z, whose records take the server
// pServer ("SQLite", "PostgreSQL" or "MariaDB") minutes to count. On SQLite it holds the records
// n, 2n, 3n of a count to 10^9, each computed as it is read, so that reading a few is quick; on
// the servers it holds pTable's records, after 30 s (PostgreSQL) or 30 s each (MariaDB).
inline QStringList slowView(const QString& pServer, const QString& pTable)
{
    const QString select =
        pServer == u"PostgreSQL" ? QStringLiteral("SELECT t.x, t.y, t.z FROM %1 t, (SELECT pg_sleep(30)) s").arg(pTable)
        : pServer == u"MariaDB"  ? QStringLiteral("SELECT x, y, z FROM %1 WHERE SLEEP(30) = 0").arg(pTable)
                                : QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE "
                                                 "n < 1000000000) SELECT n AS x, n * 2 AS y, n * 3 AS z FROM c");
    return {QStringLiteral("DROP VIEW IF EXISTS slow"), QStringLiteral("CREATE VIEW slow AS ") + select};
}

// The statements that make the view "slow" hold pTable's records at once.
inline QStringList quickView(const QString& pTable)
{
    return {QStringLiteral("DROP VIEW IF EXISTS slow"),
            QStringLiteral("CREATE VIEW slow AS SELECT x, y, z FROM ") + pTable};
}

}  // namespace querytest
