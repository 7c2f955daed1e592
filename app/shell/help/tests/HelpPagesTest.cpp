// The program's own help pages in the help window: each says, where a user looks for it, what the
// complexity slider sets, what Evolve and Optimize do to the history, what a data file and a file
// to score hold; every link between them leads to a page and a place on it.
#include "shell/help/HelpViewer.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

using shell::HelpViewer;

namespace {

// The build has to define PROGRAM_HELP_DIR as a quoted string, since QStringLiteral takes a
// literal only. The help window and the tests that read the files directly both use this folder.
const QString HelpFolder = QStringLiteral(PROGRAM_HELP_DIR);

// Gives each test an owner widget for the help window and the means to read what the window shows.
// ShowTopic() makes the window as the owner's child at the first topic and finds it again for the
// next ones, so the topics of one test follow each other in the same browser, as they do when a
// user moves from page to page.
class HelpPagesTest : public ::testing::Test {
protected:
    // Runs before the owner member is destroyed. A help window with an owner is only hidden by
    // closing; the owner then deletes it as its child. A test that opened no topic has no window,
    // and Close() does nothing.
    ~HelpPagesTest() override { HelpViewer::Close(&owner); }

    // A topic must have been shown first, since ShowTopic() makes the window. The result stays
    // valid from topic to topic because the window and its browser are reused.
    QTextBrowser& browser() const
    {
        // The object names and the search among direct children match those in HelpViewer.cpp. A
        // name changed there must be changed here too.
        auto* window = owner.findChild<QDialog*>(QStringLiteral("frmHelp"), Qt::FindDirectChildrenOnly);
        EXPECT_NE(window, nullptr);
        return *window->findChild<QTextBrowser*>(QStringLiteral("brwHelp"));
    }

    // The text of the topic as the window shows it, blanks and line ends made single blanks.
    QString shownText(const QString& pTopic)
    {
        // ShowTopic() is false when the folder holds no such page; the topic's name is added to
        // the failure message.
        EXPECT_TRUE(HelpViewer::ShowTopic(&owner, HelpFolder, pTopic)) << pTopic.toStdString();
        // This is the text of the whole page, not just of the part at the topic's anchor. Markup
        // is gone and character entities are resolved, so the expected sentences are written as
        // the user reads them. A sentence that the HTML source breaks over two indented lines
        // still matches.
        return browser().toPlainText().simplified();
    }

    // The topics the pages link to, "page#place" for a place on a page.
    static QStringList linkedTopics()
    {
        const QDir folder(HelpFolder);
        // Group 1 is the page and group 2 the place, and either may be empty: "tree.htm#run" gives
        // "tree.htm" and "run", "#run" gives an empty page and "run", "menus.htm" gives no place.
        // Only href in lower case with double quotes is found, so the pages must write their links
        // that way to be checked.
        const QRegularExpression link(QStringLiteral("href=\"([^\"#]*)(?:#([^\"]*))?\""));
        QStringList topics;
        // Only files directly in the help folder whose names end in .htm are read; pages in a
        // subfolder would not be.
        for (const QString& name : folder.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QString html = QString::fromUtf8(file.readAll());
            for (QRegularExpressionMatchIterator it = link.globalMatch(html); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                // A link without a page leads to a place on the page it stands on, so that page's
                // name is put in: "#run" in tree.htm becomes "tree.htm#run", a topic ShowTopic()
                // can open.
                const QString page = match.captured(1).isEmpty() ? name : match.captured(1);
                // captured() gives an empty string for a group that took no part in the match, so
                // a link to a whole page adds the page's name alone.
                topics << (match.captured(2).isEmpty() ? page : page + u'#' + match.captured(2));
            }
        }
        // Several pages may link to the same place; each topic needs to be opened only once.
        topics.removeDuplicates();
        return topics;
    }

    // The top of the paragraph, heading or list item that holds the place, in the page's
    // coordinates; -1 when no block holds it.
    double blockTopOf(const QString& pPlace) const
    {
        const QTextDocument& page = *browser().document();
        for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
            // The name of a place may be held by the block's own character format or by a fragment
            // of its text, so both are searched. The inner loop ends at the first fragment that
            // has it.
            bool holds = block.charFormat().anchorNames().contains(pPlace);
            for (QTextBlock::iterator it = block.begin(); !holds && !it.atEnd(); ++it)
                holds = it.fragment().charFormat().anchorNames().contains(pPlace);
            // The first block with the name counts. Its top is measured from the start of the laid
            // out document, the same scale as the vertical scroll bar's value, so callers can
            // compare the two directly.
            if (holds)
                return page.documentLayout()->blockBoundingRect(block).top();
        }
        // No block has a negative top, so callers can tell a missing place by the sign.
        return -1;
    }

    // Parent of the help window. It is made anew for each test, so no test finds a window that
    // another one left.
    QWidget owner;
};

}  // namespace

// Ties the wording of the pages to this table: a reworded or removed sentence fails until the
// table follows. A topic may stand in several rows, as tree.htm#run does, and each row is checked
// on its own.
TEST_F(HelpPagesTest, EachPageSaysWhatTheUserLooksForThere)
{
    const struct {
        // Passed to ShowTopic() as it stands, a page with or without an anchor. It is read as
        // Latin-1, which is enough for plain ASCII names.
        const char* topic;
        // Each entry must appear on the page exactly, with its case and punctuation, but may be
        // just a part of a sentence. Neighbouring literals join into one entry, so the comma
        // between entries matters. Blanks must be single ones, as shownText() leaves no others. A
        // raised 2 has to be the character itself on the page, since a 2 in superscript markup
        // would come out as a plain digit.
        std::vector<const char*> sentences;
    } pages[] = {
        {"default.htm",
         {"The number of chromosomes, the number of genes and the head size are in the general settings (F3); the "
          "wizard's complexity slider does not set them",
          "Evolve always starts afresh from random models, and the models it finds replace the run's history",
          "after Stop, Evolve again does not go on from where the evolution stopped. To go on from the current "
          "model, press Optimize",
          "each line of the file holds the model's inputs only, without the column it predicts"}},
        {"wizard.htm#complexity",
         {"The complexity slider chooses one of the complexity templates of that kind, and the line under it "
          "describes the template; it sets nothing of the new run.",
          "its number of chromosomes, number of genes and head size are those of that template, not the ones the "
          "slider's line names"}},
        {"tree.htm#run",
         {"Evolve starts a new evolution from random models.",
          "the models it found replace the whole history of the run",
          "Pressing Evolve again after Stop starts afresh too; it does not go on from where the evolution stopped.",
          "Optimize goes on from the current model: the new evolution starts from it",
          "The general settings hold the number of chromosomes, the number of genes and the head size of the run.",
          "After the training data, the samples in use, the fitness function or one of your functions change, the "
          "last evolution's figures were scored on what the run no longer holds"}},
        {"tree.htm#history",
         {"\"--\" marks a figure that was not computed on the data and with the fitness function the run holds "
          "now.",
          "after a change of the number of samples in use", "of the fitness function or of a setting it reads",
          "only the current model is scored anew at once; the other models show \"--\" there until you test them",
          "a setting that scores nothing (a genetic operator rate, the number of chromosomes, the time-out) "
          "leaves every figure",
          "After Change Seed the new model shows the fitness the seed dialog computed",
          "while other models show \"--\" it is headed Fitness, as they may score higher once tested."}},
        {"wizard.htm#textfiles",
         {"a label for every column in its first line, or no labels line at all;",
          "numbers only: every value a number, without thousands separators;",
          "at most 5000 samples: a longer file is refused, so write a sample of its rows (in R "
          "data[sample(nrow(data), 5000), ], in pandas data.sample(5000));",
          "every sample must be complete, so leave out the rows that have one",
          "the modelled column last: the last value of each line is the dependent variable",
          "for a time series, one value a line and nothing else: no heading and no second column",
          "a separator at the end of every line (a spreadsheet's used range) adds no column",
          "Empty lines and lines of blanks before the first line of text are skipped",
          "With spaces, a TAB is a blank as a space is, so the output of paste and columns aligned with TABs read "
          "with spaces too",
          "A quoted value keeps the blanks inside its quotes: with spaces they do not cut it in two.",
          "A ; at a value's end is dropped (8.3; reads as 8.3).",
          "A line that starts with # is a comment line (Octave's text format and gnuplot's data files write them): "
          "the file must hold none, so delete them",
          "The testing file holds the training file's columns in the training file's order: values are read by "
          "position",
          "so a testing file in another order would test the models on the wrong variables without a word",
          "the testing file's labels name the training file's columns in another order, the wizard refuses it",
          "The same holds for a testing query whose field names",
          "Names are compared whatever their case and punctuation",
          "Infant.Mortality, infant_mortality, INFANT MORTALITY and Infant-Mortality are one name",
          "whatever Use Labels says on either query step: a query always has its field names",
          "Read by position as they stand: labels in the training file's order in any case or punctuation"}},
        {"menus.htm#order",
         {"The new data hold the run's variables in the run's order, the modelled one last: values are read by "
          "position",
          "so data in another order would train or test the models on the wrong variables without a word",
          "name the run's variables in another order is therefore refused, and the message names both orders",
          "whatever Use Labels says on its page: a query always has its field names",
          "One of the run's names standing at another position is refused whatever the other names are",
          "Names are compared whatever their case and punctuation",
          "any data of a run that holds no names of its own"}},
        {"fitness.htm#regression",
         {"MSE 1000 / (1 + MSE), with the mean squared error MSE = \u03a3 (M \u2212 T)\u00b2 / n",
          "RSE = \u03a3 (M \u2212 T)\u00b2 / \u03a3 (T \u2212 mean T)\u00b2"}},
        {"fitness.htm#largerclass",
         {"Number of Hits gives a model a fitness only when it beats always answering the larger class: a model "
          "whose hits are no more than the number of samples of the larger class scores 0, however high its "
          "accuracy.",
          "a model with 14 hits has an accuracy of 77.8 % and the testing fitness 0: answering 1 everywhere would "
          "get the same 14 hits."}},
        {"fitness.htm#custom",
         {"function CustomFitness(aParameters) { your statements }", "aOutputModel[i] the model's output on sample i",
          "aOutputTarget[i] the target of sample i", "aParameters[0] n, the number of samples",
          "aParameters[1] the mean of the targets", "aParameters[2] the variance of the targets",
          "aParameters[3] the 0/1 Rounding Threshold",
          "aParameters[4] in a classification run, the number of samples of the larger class",
          "The statements must end with return and a number of 0 or more, higher for a better model."}},
        {"menus.htm#scoring",
         {"A text file to score holds on each line the model's inputs only: the values of the independent "
          "variables, in the order of the columns of the run's training data, without the column the model "
          "predicts",
          "A line that holds another number of values gives the line \"#ERROR: INVALID NUMBER OF INDEPENDENT "
          "VARIABLES\" in the output file, and the red line of the form says how many values the lines held and "
          "how many the model takes;",
          "a file that holds the modelled column is told to leave it out",
          "The first line counts as names with Use Labels ticked, and unticked too where none of its values is a "
          "number.",
          "is scored as a sample, which gives an error line, and the red line says so: tick Use Labels to read it "
          "as labels.",
          "Fields that name the model's inputs in another order are refused for the same reason, whatever Use "
          "Labels says and whatever the case and punctuation of their names"}},
        {"tree.htm#run",
         {"Esc presses Stop: while the Run panel is shown, the Esc key stops the evolution as the button does."}},
        {"tree.htm#timeseries",
         {"The chart draws at most 1,000 rows of the table",
          "the line over the chart names the rows it draws, such as \"rows 1-1,000 of 3,165; scroll the grid to move "
          "them\"",
          "Scroll the table to move the chart along the series"}},
        {"wizard.htm#textfiles",
         {"Runs of other characters at either end of a name are dropped, so Rate % is Rate.",
          "Letters fold as Unicode's full case folding folds them, so GR\u00d6SSE is Gr\u00f6\u00dfe, STRASSE is "
          "Stra\u00dfe",
          "an accent reads the same whether it is written as one character with its letter or as a mark after it",
          "A first column that is none of the training file's before its names (R's row names, pandas' index, an id) "
          "is named in the message, to be left out.",
          "Row numbers are 1, 2, 3, ... or 0, 1, 2, ... in order, as R, pandas and spreadsheets number rows",
          "Other whole numbers, however small, are taken as data and nothing is said."}},
        {"wizard.htm#classes",
         {"which word is 1 is your choice (in R as.integer(x == \"M\"), in pandas (x == \"M\").astype(int))",
          "T and F, pandas' True and False"}},
        {"menus.htm#scoring",
         {"where every line holds one and the same other number, and another separator splits the lines into the "
          "model's inputs (a CSV file scored with spaces), the red line names that separator.",
          "Fields chosen that hold the modelled column are refused with its name, to be left out",
          "A first column or field of R's row names, pandas' index or an id before the model's inputs is named in the "
          "message, to be left out."}},
        {"menus.htm#order",
         {"Runs of other characters at either end of a name are dropped, so Rate % is Rate; letters fold as "
          "Unicode's full case folding folds them (GR\u00d6SSE is Gr\u00f6\u00dfe"}},
    };
    for (const auto& page : pages) {
        // Opens the topic even when the row before showed the same page, so every anchor in the
        // table goes through ShowTopic() as well.
        const QString text = shownText(QString::fromLatin1(page.topic));
        for (const char* sentence : page.sentences)
            EXPECT_TRUE(text.contains(QString::fromUtf8(sentence)))
                << page.topic << " lacks: " << sentence << "\nit shows: " << text.toStdString();
    }
    // A topic with an anchor opens its page at that place.
    shownText(QStringLiteral("tree.htm#run"));
    // ShowTopic() splits the topic at the # and puts the rest into the address: in "tree.htm#run"
    // it is at index 8, and the text from 9 on is "run". The table ended on another page, so this
    // also shows that the browser has changed its page.
    EXPECT_EQ(browser().source().fragment(), "run");
    EXPECT_EQ(browser().source().fileName(), "tree.htm");
}

// Works on the HTML files alone and opens no window, so it also covers pages that no topic in the
// table above names.
TEST_F(HelpPagesTest, EveryLinkLeadsToAPageAndItsPlace)
{
    const QDir folder(HelpFolder);
    const QStringList names = folder.entryList({QStringLiteral("*.htm")}, QDir::Files);
    // A wrong or empty folder would leave the loops below with nothing to check; this stops the
    // test at once in that case.
    ASSERT_TRUE(names.contains("default.htm"));
    // The same pattern as in linkedTopics(). The two must change together, or the tests would look
    // at different sets of links.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]*)(?:#([^\"]*))?\""));
    int links = 0;
    for (const QString& name : names) {
        // The lambda closes the page's file as soon as its text is read, before the files it links
        // to are opened.
        const QString html = [&] {
            QFile file(folder.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            return QString::fromUtf8(file.readAll());
        }();
        for (QRegularExpressionMatchIterator it = link.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString target = match.captured(1).isEmpty() ? name : match.captured(1);
            const QString anchor = match.captured(2);
            ++links;
            // Names the link in the message of any failure up to the end of this round, including
            // the assertions that end the test.
            SCOPED_TRACE(name.toStdString() + " links to " + target.toStdString() + "#" + anchor.toStdString());
            // The comparison minds the case, so a link to "Tree.htm" fails for a file tree.htm
            // even on a system whose file names ignore case. A link that leaves the help folder,
            // such as a web address, fails here too. The test ends at the first such link.
            ASSERT_TRUE(names.contains(target));
            // A link to a page as a whole is settled once the page is there.
            if (anchor.isEmpty())
                continue;
            QFile page(folder.filePath(target));
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            // The place must be written in exactly this form: lower case, double quotes and name
            // as the only attribute. A place marked by an id on a heading would not be found.
            EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("<a name=\"%1\">").arg(anchor)));
        }
    }
    // Counts each link, repeated ones included. If the pattern no longer matched the way the pages
    // write links, the loops would pass without checking anything; this lower bound makes that
    // fail.
    EXPECT_GT(links, 10);
}

// A link to a place opens the page with the first line of the item that holds the place in view.
TEST_F(HelpPagesTest, ALinkedPlaceOpensWithItsItemsFirstLineInView)
{
    int places = 0;
    for (const QString& topic : linkedTopics()) {
        const qsizetype hash = topic.indexOf(u'#');
        // A topic without a place opens at the top of its page, so there is no position to
        // measure.
        if (hash < 0)
            continue;
        ++places;
        SCOPED_TRACE(topic.toStdString());
        // Called for its effect: it opens the topic and fails when the page is missing.
        // ShowTopic() shows the window before it sets the page, so the positions read below belong
        // to the layout at the window's real width.
        shownText(topic);
        const double top = blockTopOf(topic.mid(hash + 1));
        // Ends the test when no block holds the place, since -1 would make the comparisons below
        // meaningless.
        ASSERT_GE(top, 0);
        const QScrollBar& bar = *browser().verticalScrollBar();
        // The page must really have scrolled. Hence a linked place has to lie below the first
        // screen's top, on a page longer than the window; a link to the very start of a page
        // should name no place.
        EXPECT_GT(bar.value(), 0);
        // The item's top must lie within the visible part. With the bar at 1200 and a viewport 500
        // pixels high, tops from 1200 up to just under 1700 pass, while 1190 fails because the
        // first line would begin above the window's edge.
        EXPECT_LE(bar.value(), top);
        EXPECT_LT(top, bar.value() + browser().viewport()->height());
    }
    // Counts different places, as linkedTopics() has removed repeated ones. It keeps the test from
    // passing when no links to places are found.
    EXPECT_GE(places, 4);
}
