/*
 * Writes small template documents, points a setting or the program folder at them, and checks what
 * a Templates object finds after Init. Init reads the location and loads the document, so both
 * must be in place before it runs; a failed Init raises an error, and the same object can try
 * again. Lookups then go by the value of a template's first attribute. The settings store lives in
 * a sandbox, so the tests do not see each other's locations.
 */
#include "utilities/Templates.h"

#include "utilities/SettingsStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is read in the initializer list, before the body overwrites it. Only the
    // pointer to the name is kept, so the name must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) { qputenv(name, value); }
    ~ScopedEnv() { qputenv(name_, old_); }

private:
    const char* name_;
    QByteArray old_;
};

class TemplatesTest : public ::testing::Test {
protected:
    // Writes a templates document and points the library's setting at it.
    void useDocument(const QByteArray& xml)
    {
        const QString path = box.filePath("templates.xml");
        writeBytes(path, xml);
        // A Templates object constructed without a title looks in the store of this name, so the
        // title here must match that default.
        openSettingsStore("Quessly")->setValue("files/templates", path);
    }

    SettingsSandbox box;
};

TEST_F(TemplatesTest, TextWithTabAndSpaceCodes)
{
    // The CR LF in the second template is written as character references because an XML parser
    // turns a raw CR LF into a lone LF. The first template holds only a lone LF, which comes out
    // as CR LF.
    useDocument("<t><template name='body'>{TAB}a{SPACE}b\n</template>"
                "<template name='crlf'>a&#13;&#10;b\nc</template></t>");
    Templates templates;
    templates.Init();
    EXPECT_EQ(templates.GetTemplateXml("body"), "\ta b\r\n");
    EXPECT_EQ(templates.GetTemplateXml("crlf"), "a\r\nb\nc");  // a lone LF stays beside a CR LF
}

TEST_F(TemplatesTest, LookupByFirstAttribute)
{
    useDocument("<t>"
                "<!-- notes -->"
                "<plain>no attributes</plain>"
                "<template id='first' name='other'>one</template>"
                "<template name='First'>case</template>"
                "<template key='first'>two</template>"
                "</t>");
    Templates templates;
    templates.Init();
    EXPECT_EQ(templates.GetTemplateXml("first"), "one");  // the first of two with that name
    EXPECT_EQ(templates.GetTemplateXml("First"), "case");
    EXPECT_STREQ(templates.GetTemplateNode("first").attribute("name").value(), "other");
    // Case counts, and "other" stands only in a second attribute, so both lookups give an empty
    // node. GetTemplateXml raises 91 for an unknown name instead.
    EXPECT_FALSE(templates.GetTemplateNode("FIRST"));
    EXPECT_FALSE(templates.GetTemplateNode("other"));
    EXPECT_EQ(errorNumberOf([&] { templates.GetTemplateXml("missing"); }), 91);
}

TEST_F(TemplatesTest, DocumentThatCannotBeLoaded)
{
    openSettingsStore("Quessly")->setValue("files/templates", box.filePath("missing.xml"));
    Templates templates;
    try {
        templates.Init();
        FAIL() << "no error";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.number(), 19000);
        EXPECT_EQ(e.source(), "Templates");
        EXPECT_EQ(e.description(), "Templates file not found.");
    }

    // A document that exists but is malformed raises the same number as a missing one.
    useDocument("<t><template name='a'>unclosed</t>");
    EXPECT_EQ(errorNumberOf([&] { templates.Init(); }), 19000);
}

TEST_F(TemplatesTest, DefaultLocationIsTheProgramFolder)
{
    // No files/templates setting is written in this test, so Init falls back to templates.xml in
    // the folder this variable names. It fails until that file exists.
    ScopedEnv home("SOLVENAR_HOME", box.dir.path().toLocal8Bit());
    Templates templates;
    EXPECT_EQ(errorNumberOf([&] { templates.Init(); }), 19000);

    writeBytes(box.filePath("templates.xml"), "<t><template name='a'>beside</template></t>");
    templates.Init();
    EXPECT_EQ(templates.GetTemplateXml("a"), "beside");
}

TEST_F(TemplatesTest, ProgramTitleNamesItsOwnSetting)
{
    writeBytes(box.filePath("program.xml"), "<t><template name='a'>program</template></t>");
    openSettingsStore(ApplicationTitle)->setValue("files/templates", box.filePath("program.xml"));
    // Both documents define a template named "a" with different text, so reading the wrong store
    // would show in the result.
    useDocument("<t><template name='a'>library</template></t>");

    Templates program(ApplicationTitle);
    program.Init();
    EXPECT_EQ(program.GetTemplateXml("a"), "program");
    Templates library;
    library.Init();
    EXPECT_EQ(library.GetTemplateXml("a"), "library");
}

}  // namespace
