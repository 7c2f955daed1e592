#pragma once

#include <QString>

// The link markers of the program's own pages: a link whose target holds "#New#", "#Open#",
// "#Start#", "#MRU#" followed by a run file's path, or "#WhatsNew#" asks the start page panel for
// that action instead of a navigation.
namespace shell {

enum class LinkMarker { None, New, Open, Start, MRU, WhatsNew };

struct LinkTarget {
    LinkMarker marker = LinkMarker::None;
    // "#MRU#": the path after the last "#" of the target, percent-decoded.
    QString path;
};

// The first marker that the target holds, tested in the order New, Open, Start, MRU, WhatsNew.
LinkTarget ReadLinkTarget(const QString& pTarget);

// A path as it stands in a link or a picture's source: every character but letters, digits,
// "-", ".", "_", "~" and "/" percent-encoded ("#" and "%" included), UTF-8 for the others.
QString PercentEncodedPath(const QString& pPath);

}  // namespace shell
