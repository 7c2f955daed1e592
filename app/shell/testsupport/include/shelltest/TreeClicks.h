#pragma once

#include "objectmodel/Run.h"
#include "shell/TreeView.h"
#include "shell/frmMain.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTest>
#include <QTreeWidgetItem>

namespace shelltest {

// A left click on the tree node of the window's current run with that key suffix ("Run", "Results").
inline void clickRunNode(shell::frmMain& window, const QString& suffix)
{
    shell::TreeView& tree = window.tvTreeView();
    QTreeWidgetItem* node = tree.findNode(window.currentRun()->HashCode() + '|' + suffix);
    ASSERT_NE(node, nullptr);
    tree.scrollToItem(node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
}

}  // namespace shelltest
