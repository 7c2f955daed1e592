#pragma once

#include "utilities/Export.h"
#include "utilities/XMLShared.h"

#include <QString>

#include <pugixml.hpp>

// Named pieces of text from the templates document ("templates.xml"): the children of its
// document element, each named by the text of its first attribute (compared case-sensitively).
// Children without attributes, and comments, are passed over.
class QUESSLY_EXPORT Templates {
public:
    // Reads the document's location under the library's own title, "Quessly".
    Templates();
    // Reads the document's location in the settings store of the program with this title.
    explicit Templates(QString applicationTitle);

    // Loads the document from the path in the settings store (section "files", key "templates"),
    // or "templates.xml" in the program folder when that setting is absent. A document that
    // cannot be loaded raises 19000 "Templates file not found." (source "Templates").
    void Init();

    // The template's text with "{TAB}" turned into TAB, then "{SPACE}" into a space, then LF into
    // CR LF unless the text already holds a CR LF. A name that no template has raises 91.
    QString GetTemplateXml(const QString& pTemplateName) const;

    // The template's element; an empty node when no template has that name. Valid while this
    // object lives.
    pugi::xml_node GetTemplateNode(const QString& pTemplateName) const;

private:
    pugi::xml_node FindTemplate(const QString& pTemplateName) const;
    static QString DecodeTemplateText(QString text);

    QString applicationTitle_;
    pugi::xml_document document_;
    XMLShared xml_;
};
