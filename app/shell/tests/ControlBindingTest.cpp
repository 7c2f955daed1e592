/*
 * Checks how widgets exchange their contents with a parameter dictionary. A control's binding,
 * held in its properties or as a semicolon-separated Tag, yields a namespace and element that form
 * the dictionary key, and the control's kind decides how its contents turn into a stored value and
 * back. Tests usually bind controls on a panel, save them, look at the dictionary, then put other
 * values in and load. Many load tables run on one control without a reset, so the order of their
 * rows matters.
 */
#include "shell/ControlBinding.h"
#include "shell/ComboBinding.h"
#include "shell/ListViewXml.h"
#include "shell/core/ChartDataXml.h"

#include "BindingFakes.h"
#include "TestChartGrid.h"
#include "TestText.h"

#include "grid/FlexGridView.h"
#include "objectmodel/Dictionary.h"
#include "utilities/NumberedError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// The framework builds a new fixture for each test, so the dictionary starts without keys.
// Controls created with the panel as parent are deleted along with it.
class ControlBindingTest : public ::testing::Test {
protected:
    ControlBindingTest() { parameters.Init(200, 50); }

    // Looks an entry up by its joined key, namespace and element with # between them, as in
    // set_gen#Head.
    QString stored(const QString& key) { return parameters.GetValue(key).Value.toString(); }
    int storedType(const QString& key) { return parameters.GetValue(key).Type; }
    // Writes an entry directly, bypassing the controls. SetValue takes no key and works on the
    // entry that Find has just located, so nothing may move the dictionary's position between the
    // two calls.
    void store(const QString& nameSpace, const QString& element, const QVariant& value, int type = vbString)
    {
        const ::Key key{nameSpace, element};
        if (parameters.Find(key))
            parameters.SetValue({value, type});
        else
            parameters.Add(key, {value, type});
    }
    // Saves the one control and answers what it stored under key.
    QString saved(QWidget& control, const QString& key)
    {
        SaveControls(QList<QWidget*>{&control}, parameters);
        return stored(key);
    }
    void load(QWidget& control) { LoadControls(parameters, QList<QWidget*>{&control}); }

    Dictionary parameters;
    QWidget panel;
};

// Creates a control owned by the panel and binds it, so a test needs no cleanup of its own. The
// tag becomes the element part of the key, and the data field becomes the stored type.
template <typename T>
T* bound(QWidget& panel, const QString& dataMember, const QString& tag, const QString& dataField = "8")
{
    auto* control = new T(&panel);
    SetBinding(*control, dataMember, tag, dataField);
    return control;
}

}  // namespace

TEST_F(ControlBindingTest, KindsComeFromBindKindInterfacesAndClasses)
{
    auto* relabelled = new QLabel(&panel);
    // The property wins over the class: this label must report Chart, not Label.
    relabelled->setProperty(BindKindProperty, "Chart");
    const std::pair<QWidget*, const char*> cases[] = {
        {new QLineEdit(&panel), "TextBox"},
        {new QPlainTextEdit(&panel), "TextBox"},
        {new QTextEdit(&panel), "TextBox"},
        {new QComboBox(&panel), "ComboBox"},
        {new QListWidget(&panel), "ListBox"},
        {new QCheckBox(&panel), "CheckBox"},
        {new QLabel(&panel), "Label"},
        {new QRadioButton(&panel), "OptionButton"},
        {new QTableWidget(&panel), "MSFlexGrid"},
        {new FlexGridView(&panel), "MSFlexGrid"},
        {new QTreeWidget(&panel), "ListView"},
        {new TestChartGrid(), "MSChart"},
        {new FakeChartState(), "Chart"},
        {new FakeFunctionList(), "ctlFunctionList"},
        {relabelled, "Chart"},
        {new QPushButton(&panel), ""},
    };
    for (const auto& [control, kind] : cases) {
        // The chart and function list fakes were created without a parent. Giving them the panel
        // as parent makes it delete them too.
        control->setParent(&panel);
        EXPECT_EQ(ControlKind(*control), QString::fromLatin1(kind)) << control->metaObject()->className();
    }
}

TEST_F(ControlBindingTest, WhenAControlIsBound)
{
    // Member, tag and field must all be filled, and text made only of spaces counts as empty.
    const struct {
        const char* dataMember;
        const char* tag;
        const char* dataField;
        bool isBound;
    } textBoxes[] = {{"set_gen", "Head", "3", true},
                     {"  ", "Head", "3", false},
                     {"set_gen", "", "3", false},
                     {"set_gen", "Head", " ", false}};
    for (const auto& c : textBoxes) {
        QLineEdit edit;
        SetBinding(edit, c.dataMember, c.tag, c.dataField);
        EXPECT_EQ(IsBoundControl(edit), c.isBound) << c.dataMember << "/" << c.tag << "/" << c.dataField;
    }
    // An option button carries its whole binding in the Tag. A Tag without semicolons is just a
    // label and binds nothing.
    for (const auto& [tag, isBound] :
         {std::pair{"data;2;TextFileSource", true}, {"TextFileSource", false}, {"", false}}) {
        QRadioButton option;
        option.setProperty(TagProperty, tag);
        EXPECT_EQ(IsBoundControl(option), isBound) << tag;
    }
    // The binding is complete, but a push button has no kind, so it stays unbound.
    QPushButton button;
    SetBinding(button, "set_gen", "Head", "3");
    EXPECT_FALSE(IsBoundControl(button));
}

TEST_F(ControlBindingTest, TextBoxSavesUnderItsKeyAndTypeAndLoadsBack)
{
    auto* head = bound<QLineEdit>(panel, "set_gen", "Head", "3");
    head->setText("10");
    // The blank member leaves this box unbound. The count of 1 below shows that saving skipped it.
    auto* blank = bound<QLineEdit>(panel, "   ", "Genes", "3");
    blank->setText("4");

    SaveControls(panel, parameters);
    EXPECT_EQ(stored("set_gen#Head"), "10");
    EXPECT_EQ(storedType("set_gen#Head"), 3);
    EXPECT_EQ(parameters.Count(), 1);

    // Rebinding with another field changes the stored type. Saving again must replace both value
    // and type under the same key, not add a second entry.
    SetBinding(*head, "set_gen", "Head", "8");
    head->setText("12");
    SaveControls(panel, parameters);
    EXPECT_EQ(stored("set_gen#Head"), "12");
    EXPECT_EQ(storedType("set_gen#Head"), 8);
    EXPECT_EQ(parameters.Count(), 1);

    store("set_gen", "Head", "7");
    // An entry that matches the blank binding exists on purpose: loading must still leave that box
    // alone.
    store("   ", "Genes", "9");
    int changes = 0;
    QObject::connect(head, &QLineEdit::textChanged, [&] { ++changes; });
    LoadControls(parameters, panel);
    EXPECT_EQ(head->text(), "7");
    // The text is set exactly once. Clearing the box first would send a second change signal.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(blank->text(), "4");
}

TEST_F(ControlBindingTest, TextBoxLineEnds)
{
    auto* edit = bound<QLineEdit>(panel, "run_gen", "Comments");
    // A lone LF becomes CR LF only if the text holds no CR LF yet. The third text already has one,
    // so its later lone LF stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"a\r\nb\nc", "a\r\nb\nc"}, {"", ""}};
    for (const auto& [storedText, shown] : cases) {
        store("run_gen", "Comments", QString::fromLatin1(storedText));
        load(*edit);
        EXPECT_EQ(edit->text(), QString::fromLatin1(shown));
    }

    // Multi-line editors use LF internally. Saving turns it into CR LF and loading turns it back,
    // so the stored text survives a load followed by a save.
    for (QWidget* editor :
         {static_cast<QWidget*>(new QPlainTextEdit(&panel)), static_cast<QWidget*>(new QTextEdit(&panel))}) {
        SetBinding(*editor, "set_ff", "CustomFitnessFunction", "8");
        // Both editor classes have the plainText property, so one loop can drive them without
        // casts.
        editor->setProperty("plainText", "one\ntwo");
        EXPECT_EQ(saved(*editor, "set_ff#CustomFitnessFunction"), "one\r\ntwo");
        store("set_ff", "CustomFitnessFunction", "x\r\ny");
        load(*editor);
        EXPECT_EQ(editor->property("plainText").toString(), "x\ny");
        EXPECT_EQ(saved(*editor, "set_ff#CustomFitnessFunction"), "x\r\ny");
    }
}

TEST_F(ControlBindingTest, OptionButtonsAndCheckBoxes)
{
    auto* text = new QRadioButton(&panel);
    text->setProperty(TagProperty, "data;2;TextFileSource");
    auto* database = new QRadioButton(&panel);
    database->setProperty(TagProperty, "data;2;DatabaseSource");
    // Radio buttons under the same parent exclude each other, so the second one is saved as 0.
    text->setChecked(true);
    SaveControls(panel, parameters);
    EXPECT_EQ(stored("data#TextFileSource"), "1");
    EXPECT_EQ(stored("data#DatabaseSource"), "0");
    EXPECT_EQ(storedType("data#TextFileSource"), vbString);  // a triplet without DataField

    // Only "1" checks a button; "True" and "2" do not. The third row must clear a button that is
    // checked, which Qt refuses for the checked member of an exclusive group, so loading can't
    // rely on a plain setChecked(false).
    const struct {
        const char *text, *database;
        bool textChecked, databaseChecked;
    } loads[] = {
        {"0", "1", false, true}, {"1", "0", true, false}, {"0", "0", false, false}, {"True", "2", false, false}};
    for (const auto& c : loads) {
        store("data", "TextFileSource", c.text);
        store("data", "DatabaseSource", c.database);
        LoadControls(parameters, panel);
        EXPECT_EQ(text->isChecked(), c.textChecked) << c.text << " " << c.database;
        EXPECT_EQ(database->isChecked(), c.databaseChecked) << c.text << " " << c.database;
    }

    // Stored are 0, 1 and 2 for unchecked, checked and partly checked. Qt numbers the last two the
    // other way round (partly 1, checked 2), so casting the enum would swap them.
    for (const auto& [state, storedText] :
         {std::pair{Qt::Unchecked, "0"}, {Qt::Checked, "1"}, {Qt::PartiallyChecked, "2"}}) {
        QCheckBox box;
        SetBinding(box, "run_status", "PlotChart", "11");
        box.setTristate(true);
        box.setCheckState(state);
        EXPECT_EQ(saved(box, "run_status#PlotChart"), QString::fromLatin1(storedText));

        QCheckBox loaded;
        SetBinding(loaded, "run_status", "PlotChart", "11");
        // The box starts in a state other than the expected one, so a load that did nothing would
        // fail.
        loaded.setCheckState(state == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        load(loaded);
        EXPECT_EQ(loaded.checkState(), state) << storedText;
    }
}

TEST_F(ControlBindingTest, ListBoxByItemText)
{
    auto* list = bound<QListWidget>(panel, "res_code", "Language");
    list->addItems({"a", "b", "b", "c"});
    // Row 2 is the second "b". Only the text is stored, so the position among equal items is lost,
    // and loading "b" below selects row 1.
    list->setCurrentRow(2);
    EXPECT_EQ(saved(*list, "res_code#Language"), "b");

    // The rows build on each other: "unknown" matches no item and keeps row 1 from the step
    // before, while the empty text clears the selection.
    for (const auto& [storedText, row] : {std::pair{"c", 3}, {"b", 1}, {"unknown", 1}, {"", -1}}) {
        store("res_code", "Language", storedText);
        load(*list);
        EXPECT_EQ(list->currentRow(), row) << storedText;
    }
    EXPECT_EQ(saved(*list, "res_code#Language"), "");
}

TEST_F(ControlBindingTest, DropDownListStoresItemData)
{
    auto* chartType = bound<QComboBox>(panel, "tsp_main", "tsChartType", "2");
    // The item data differ from the indexes for the first two items, so mixing up the two shows in
    // the results.
    chartType->addItem("Line", 3);
    chartType->addItem("Area", 5);
    chartType->addItem("3D Line", 2);
    EXPECT_EQ(ComboStyle(*chartType), cbDropdownList);
    const ::Key key{"tsp_main", "tsChartType"};
    // Nothing chosen adds no key; over an existing key it writes -1; a choice writes its value.
    const struct {
        int index;
        bool keyBefore;
        const char* stored;  // null: no key
    } saves[] = {{-1, false, nullptr}, {-1, true, "-1"}, {1, false, "5"}, {1, true, "5"}};
    for (const auto& c : saves) {
        // Remove takes no key either: it deletes the entry that Find located, so it may only
        // follow a successful Find.
        if (parameters.Find(key))
            parameters.Remove();
        if (c.keyBefore)
            store("tsp_main", "tsChartType", "3", 2);
        chartType->setCurrentIndex(c.index);
        SaveControls(QList<QWidget*>{chartType}, parameters);
        ASSERT_EQ(parameters.Find(key), c.stored != nullptr) << c.index << " " << c.keyBefore;
        if (c.stored != nullptr) {
            EXPECT_EQ(stored("tsp_main#tsChartType"), c.stored);
        }
    }

    // The rows run in sequence. "9" matches no item data and keeps index 2, "-1" clears the
    // choice, 3 selects index 0 by its data, "abc" keeps that, and the empty text clears it again.
    const std::pair<QVariant, int> loads[] = {{"2", 2}, {"9", 2}, {"-1", -1}, {3, 0}, {"abc", 0}, {"", -1}};
    for (const auto& [value, index] : loads) {
        store("tsp_main", "tsChartType", value, 2);
        load(*chartType);
        EXPECT_EQ(chartType->currentIndex(), index) << value.toString().toStdString();
    }
}

TEST_F(ControlBindingTest, SimpleComboStoresItsItems)
{
    auto* combo = bound<QComboBox>(panel, "set_gen", "Items");
    combo->setEditable(true);
    // An editable combo box counts as a drop-down combo unless this property says otherwise. As a
    // simple combo it stores its list of items instead of its text.
    combo->setProperty(ComboStyleProperty, cbSimpleCombo);
    combo->addItems({"a", "b<&"});
    combo->setCurrentIndex(0);
    // The typed text is not among the items, so it shows whether saving puts the edit field back.
    combo->setEditText("typed");
    int selections = 0;
    QObject::connect(combo, &QComboBox::currentIndexChanged, [&] { ++selections; });

    EXPECT_EQ(saved(*combo, "set_gen#Items"), "<item id='1'>a</item><item id='2'>b&lt;&amp;</item>");
    // Saving selects the items in turn, so listeners see the index move to item 2 and back. Code
    // connected to this signal runs during a save.
    EXPECT_GE(selections, 2);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText(), "typed");

    QComboBox loaded;
    SetBinding(loaded, "set_gen", "Items", "8");
    loaded.setEditable(true);
    loaded.setProperty(ComboStyleProperty, cbSimpleCombo);
    loaded.addItem("old");
    load(loaded);
    // The item "old" is gone: loading replaces the list and does not add to it.
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_EQ(loaded.itemText(0), "a");
    EXPECT_EQ(loaded.itemText(1), "b<&");

    store("set_gen", "Items", "<item id='1'>a < b</item>");  // not XML: the list stays empty
    load(loaded);
    // The two items loaded before are gone as well, so text that can't be parsed still empties the
    // list.
    EXPECT_EQ(loaded.count(), 0);
}

TEST_F(ControlBindingTest, DropDownComboStoresItsText)
{
    auto* combo = bound<QComboBox>(panel, "data", "Separator");
    combo->setEditable(true);
    combo->addItems({"Tab", "Space"});
    // This text is not one of the items. It must be saved as typed, and a stored text outside the
    // list must load just as well.
    combo->setEditText("Semicolon");
    EXPECT_EQ(ComboStyle(*combo), cbDropdownCombo);
    EXPECT_EQ(saved(*combo, "data#Separator"), "Semicolon");
    store("data", "Separator", "Comma");
    load(*combo);
    EXPECT_EQ(combo->currentText(), "Comma");
}

TEST_F(ControlBindingTest, GridsSaveTheEmptyTextAndLoadNothing)
{
    auto* grid = new QTableWidget(1, 1, &panel);
    grid->setItem(0, 0, new QTableWidgetItem("x"));
    grid->setProperty(TagProperty, "results_status;8;Grid");
    auto* flexGrid = new FlexGridView(&panel);
    flexGrid->setProperty(TagProperty, "results_status;8;FlexGrid");
    // The entry exists beforehand to show that saving a grid overwrites it with empty text. Saving
    // is therefore not neutral for grids: what was stored under the key is lost.
    store("results_status", "Grid", "junk");
    SaveControls(panel, parameters);
    EXPECT_EQ(stored("results_status#Grid"), "");
    EXPECT_EQ(stored("results_status#FlexGrid"), "");

    store("results_status", "Grid", "junk");
    LoadControls(parameters, panel);
    // The stored junk is ignored on loading, and the cell and the row count stay as they were.
    EXPECT_EQ(grid->item(0, 0)->text(), "x");
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_F(ControlBindingTest, SwitchingThePrefixRewritesElementsOnlyWhereTheKindAllows)
{
    auto* calcErrors = bound<QLabel>(panel, "results_status", "train_CalcErrors", "28");
    // This element has no prefix at first. Switching adds one instead of skipping the label.
    auto* lastStatus = bound<QLabel>(panel, "results_status", "LastStatus", "2");
    auto* chartType = new QRadioButton(&panel);
    chartType->setProperty(TagProperty, "results_status;2;train_ChartType");
    auto* chart = new TestChartGrid();
    chart->setParent(&panel);
    // The fourth field of the Tag has no part in the key, but it must survive when the Tag is
    // rewritten.
    chart->setProperty(TagProperty, "results_status;8;train_Chart;x");
    auto* liveChart = new FakeChartState();
    liveChart->setParent(&panel);
    SetBinding(*liveChart, "run_status", "RTData", "100");
    auto* list = new QTreeWidget(&panel);
    list->setProperty(TagProperty, "results_status;8;train_List");

    SwitchBindingPrefix("test", panel);
    // Labels, option buttons and the chart grid take the new prefix. The live chart and the list
    // view keep their elements, even though the list view's element starts with train_.
    const std::pair<QWidget*, const char*> keys[] = {{calcErrors, "results_status#test_CalcErrors"},
                                                     {lastStatus, "results_status#test_LastStatus"},
                                                     {chartType, "results_status#test_ChartType"},
                                                     {chart, "results_status#test_Chart"},
                                                     {liveChart, "run_status#RTData"},
                                                     {list, "results_status#train_List"}};
    for (const auto& [control, key] : keys) {
        const ::Key k = GetBindingKey(*control);
        EXPECT_EQ(k.Namespace + "#" + k.Element, QString::fromLatin1(key));
    }
    EXPECT_EQ(chartType->property(TagProperty).toString(), "results_status;2;test_ChartType");
    EXPECT_EQ(chart->property(TagProperty).toString(), "results_status;8;test_Chart;x");

    SwitchBindingPrefix("train", panel);
    // Switching back does not restore the first state: the element was LastStatus and is now
    // train_LastStatus.
    EXPECT_EQ(GetBindingKey(*lastStatus).Element, "train_LastStatus");
    EXPECT_EQ(GetBindingKey(*calcErrors).Element, "train_CalcErrors");

    // Only the part up to the first underscore is cut off, so later underscores stay in the
    // element.
    QString element = "train_a_b";
    StripBindingPrefix(element);
    EXPECT_EQ(element, "a_b");
}

TEST_F(ControlBindingTest, ATripletOfTwoFieldsFailsWhenItsKeyIsRead)
{
    auto* option = new QRadioButton(&panel);
    // One semicolon is enough for the control to count as bound. The missing third field only
    // shows when the key is split, and then SaveControls raises error 9.
    option->setProperty(TagProperty, "data;TextFileSource");
    EXPECT_TRUE(IsBoundControl(*option));
    try {
        SaveControls(panel, parameters);
        FAIL() << "no error";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST_F(ControlBindingTest, ChartsThroughTheirInterfaces)
{
    auto* grid = new TestChartGrid(2, 3);
    grid->setParent(&panel);
    grid->fillNumbered();
    grid->SetColumnLabel(2, "Model");
    grid->setProperty(TagProperty, "tsp_main;8;Chart");
    auto* live = new FakeChartState();
    live->setParent(&panel);
    live->state = "<state/>";
    SetBinding(*live, "run_status", "RTData", "100");

    SaveControls(panel, parameters);
    // The chart grid is stored as the text of ChartDataToXml, while the live chart supplies its
    // own state text and takes its type, 100, from the data field.
    EXPECT_EQ(stored("tsp_main#Chart"), ChartDataToXml(*grid));
    EXPECT_EQ(storedType("tsp_main#Chart"), vbString);
    EXPECT_EQ(stored("run_status#RTData"), "<state/>");
    EXPECT_EQ(storedType("run_status#RTData"), 100);

    // A second panel with the same bindings but empty charts shows that the dictionary alone
    // carries the contents across.
    QWidget other;
    auto* restored = new TestChartGrid();
    restored->setParent(&other);
    restored->setProperty(TagProperty, "tsp_main;8;Chart");
    auto* restoredLive = new FakeChartState();
    restoredLive->setParent(&other);
    SetBinding(*restoredLive, "run_status", "RTData", "100");
    LoadControls(parameters, other);
    EXPECT_EQ(ChartDataToXml(*restored), ChartDataToXml(*grid));
    EXPECT_EQ(restoredLive->state, "<state/>");

    store("run_status", "RTData", QVariant(), 100);  // a value that holds nothing is skipped
    LoadControls(parameters, other);
    // The count stays at the one restore of the first load, so the second load never called the
    // chart.
    EXPECT_EQ(restoredLive->restores, 1);
}

TEST_F(ControlBindingTest, FunctionListIsLoadedButNeverSaved)
{
    auto* functions = new FakeFunctionList();
    functions->setParent(&panel);
    functions->setProperty(TagProperty, "UDF;8;UDFList");
    SaveControls(panel, parameters);
    EXPECT_EQ(parameters.Count(), 0);

    // With an entry in place, saving must neither overwrite nor empty it, unlike saving a grid.
    store("UDF", "UDFList", "<Static/>");
    SaveControls(panel, parameters);
    EXPECT_EQ(stored("UDF#UDFList"), "<Static/>");
    LoadControls(parameters, panel);
    // The stored text reaches the list exactly once, from the load and not from the saves before
    // it.
    EXPECT_EQ(functions->values, QStringList{"<Static/>"});
}

TEST_F(ControlBindingTest, ListViewKeepsItemsSubItemsKeysAndTags)
{
    auto* list = new QTreeWidget(&panel);
    // The object name becomes the root element of the stored XML.
    list->setObjectName("lvItems");
    list->setColumnCount(3);
    list->setProperty(CheckboxesProperty, true);
    list->setProperty(TagProperty, "run_status;8;Items");
    auto* first = new QTreeWidgetItem(list, {"w1", "n1", "n2"});
    first->setCheckState(0, Qt::Checked);
    // Column 0 becomes the outer item with its text as weight, and further columns become nested
    // items with a name. Keys and tags are set per column: a key is written as an attribute, a tag
    // as the element's text, and a missing key leaves no attribute.
    first->setData(1, ListItemKeyRole, "k1");
    first->setData(1, ListItemTagRole, "t1");
    first->setData(2, ListItemKeyRole, "k&2");
    auto* second = new QTreeWidgetItem(list, {"w2"});
    second->setData(0, ListItemTagRole, "tag2");

    EXPECT_EQ(saved(*list, "run_status#Items"),
              "<lvItems><item weight=\"w1\" selected=\"True\"><item name=\"n1\" key=\"k1\">t1</item>"
              "<item name=\"n2\" key=\"k&amp;2\"/></item>"
              "<item weight=\"w2\" selected=\"False\">tag2</item></lvItems>");

    QTreeWidget loaded;
    // This list has no object name, so loading must not depend on the root element matching it.
    loaded.setProperty(TagProperty, "run_status;8;Items");
    loaded.setProperty(CheckboxesProperty, true);
    new QTreeWidgetItem(&loaded, {"old"});
    load(loaded);
    // Loading adds the two stored items after the existing one, whereas a simple combo replaces
    // its list. A caller that wants only the stored items has to clear the list first.
    ASSERT_EQ(loaded.topLevelItemCount(), 3);
    EXPECT_EQ(loaded.topLevelItem(0)->text(0), "old");
    const QTreeWidgetItem* w1 = loaded.topLevelItem(1);
    EXPECT_EQ(w1->text(0), "w1");
    EXPECT_EQ(w1->checkState(0), Qt::Checked);
    // The tag t1 belongs to a nested item and must not be taken for the text of the outer one.
    EXPECT_EQ(w1->data(0, ListItemTagRole).toString(), "");
    ASSERT_EQ(w1->columnCount(), 3);
    EXPECT_EQ(w1->text(2), "n2");
    EXPECT_EQ(w1->data(1, ListItemKeyRole).toString(), "k1");
    EXPECT_EQ(w1->data(1, ListItemTagRole).toString(), "t1");
    EXPECT_EQ(w1->data(2, ListItemKeyRole).toString(), "k&2");
    EXPECT_EQ(loaded.topLevelItem(2)->data(0, ListItemTagRole).toString(), "tag2");
    EXPECT_EQ(loaded.topLevelItem(2)->checkState(0), Qt::Unchecked);
}
