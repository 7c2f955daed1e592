/*
 * Recognises the marker in a link target and percent-encodes paths for such links. "#MRU#/a%20b"
 * gives the MRU marker and the path "/a b"; a target without a known marker gives a default
 * LinkTarget.
 */
#include "shell/core/LinkMarkers.h"

#include <QUrl>

namespace shell {

LinkTarget ReadLinkTarget(const QString& pTarget)
{
    static const struct {
        const char* text;
        LinkMarker marker;
    } markers[] = {{"#New#", LinkMarker::New},
                   {"#Open#", LinkMarker::Open},
                   {"#Start#", LinkMarker::Start},
                   {"#MRU#", LinkMarker::MRU},
                   {"#WhatsNew#", LinkMarker::WhatsNew}};
    for (const auto& m : markers) {
        if (!pTarget.contains(QLatin1String(m.text)))
            continue;
        LinkTarget target{m.marker, {}};
        // The last "#" ends the marker, since PercentEncodedPath writes one in the path as %23.
        if (m.marker == LinkMarker::MRU)
            target.path = QUrl::fromPercentEncoding(pTarget.mid(pTarget.lastIndexOf(u'#') + 1).toUtf8());
        return target;
    }
    return {};
}

QString PercentEncodedPath(const QString& pPath)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(pPath, "/"));
}

}  // namespace shell
