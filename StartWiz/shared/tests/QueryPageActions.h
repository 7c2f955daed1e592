#pragma once

#include "wizardshared/QueryStep.h"

#include "odbctest/OdbcSandbox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>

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

}  // namespace querytest
