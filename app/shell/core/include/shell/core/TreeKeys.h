#pragma once

#include <QString>

// Keys of the navigation-tree nodes: the root "theRoot"; a run's node the run's HashCode (its key
// among the open runs); a panel node the HashCode, "|" and a suffix.
namespace shell {

inline constexpr char RootKey[] = "theRoot";

// Node key by index: 0 the root, 1 the run's node, 2 to 9 the panel nodes "|Samples",
// "|Settings", "|Functions", "|Run", "|Results", "|Code", "|Predictions", "|History"; "" for any
// other index.
QString NodeKey(const QString& pHashCode, int pIndex);

// The run's key of a node key: the text before the first "|", or the whole key.
QString RunKeyFromNodeKey(const QString& pKey);

}  // namespace shell
