#pragma once

#include <QString>

namespace shell {

// Elements of an HTML page found by their id and shown, hidden or filled, applied to the page's
// text before it is displayed (the browser shows a page but offers no element lookup). An element
// is the start tag that carries id='x' or id="x" up to its matching end tag, found by counting
// the tags of that name in between; ids belong only on elements that the page closes.
//
// Hiding marks the start tag with display:none and showing strips that again, so an element
// hidden inside a hidden one can still be found; Html() leaves out every element so marked,
// whether the steps or the page itself hid it. A step on an id that the page lacks raises 91 and
// changes nothing.
class PageElements {
public:
    explicit PageElements(QString pHtml);

    void Show(const QString& pId);
    void Hide(const QString& pId);
    // The element's content becomes the text, HTML-escaped.
    void Fill(const QString& pId, const QString& pText);

    // The page as it stands, hidden elements included (still marked).
    const QString& Text() const { return html_; }
    // The page without its hidden elements.
    QString Html() const;

private:
    struct Element {
        qsizetype start = 0;         // '<' of the start tag
        qsizetype contentStart = 0;  // after the start tag's '>'
        qsizetype contentEnd = 0;    // '<' of the end tag
        qsizetype end = 0;           // after the end tag's '>'
    };
    Element find(const QString& pId) const;

    QString html_;
};

}  // namespace shell
