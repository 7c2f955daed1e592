#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

// Writes run files of the older versions as the old program laid them out (CR LF line ends,
// Windows-1252 text), from a plain description of a run, with named damages. For tests and for the
// oldrunwriter tool.
namespace oldruns {

// A run as a person would describe it. Texts are plain: the writer makes the escapes.
struct OldRun {
    QString name = QStringLiteral("Old run");
    int generations = 250;
    int chromosomes = 30;
    QString functionSet = QStringLiteral("+-*/");
    int genes = 2;
    int head = 3;
    QString linking = QStringLiteral("+");
    QString category = QStringLiteral("FunctionFinding");
    QString errorType = QStringLiteral("Relative");
    double precision = 0.01;
    double selectionRange = 100;
    double threshold = 0.5;
    int terminals = 2;
    int trainingSamples = 4;
    int trainingFileValues = 4;
    int testingSamples = 2;
    double mutation = 0.044;
    double onePointRec = 0.3;
    double twoPointRec = 0.3;
    double geneRec = 0.1;
    double geneTransposition = 0.1;
    double isRate = 0.1;
    int isCount = 3;
    QString isLengths = QStringLiteral("1@2@3@0@0@0@0@0@0@0");
    double risRate = 0.1;
    int risCount = 3;
    QString risLengths = QStringLiteral("1@2@3@0@0@0@0@0@0@0");
    QString trainingPath = QStringLiteral("C:\\Data\\train.txt");
    QString testingPath = QStringLiteral("C:\\Data\\test.txt");
    int separator = 0;  // 0 space, 1 ";", 2 TAB, 3 ","
    int stopConditionIndex = 2;
    double stopConditionValue = 0.95;
    bool showInteractive = true;
    bool showFullErrors = false;
    QString fieldNames = QStringLiteral("x y target");
    // Genes joined by the linking function with a blank on each side.
    QString karva = QStringLiteral("*d0+d0d1d0d0 + d1d0d0d0d0d0d0");
    double trainingBestFitness = 400;
    double trainingMaxFitness = 400;
    double trainingRSquare = 1;
    double testingBestFitness = 200;
    double testingMaxFitness = 200;
    double testingRSquare = 0.5;
    QString evolutionHistory = QStringLiteral("12;40;250");
    QString author = QStringLiteral("Ann \"Bo\" Lee <lab>\r\nC:\\runs");
    QString lastSaved = QStringLiteral("03/04/2001");
    QString comments = QStringLiteral("y = x * (x + y) + y");
    QList<QList<double>> training = {{1, 2, 5}, {2, 1, 7}, {3, 0.5, 11}, {0.5, 4, 6.25}};
    QList<QList<double>> testing = {{1, 1, 3}, {2, 2, 10}};
};

// A change to the written file.
struct Damage {
    enum class Kind { DropLine, CutAtByte, RepeatTag, IndentTag, LowerCaseTag, DropClosingTag, SetValue };
    Kind kind;
    QString tag;    // a tag name ("GENES") or a block name ("TRAIN", "ATTR")
    QString value;  // RepeatTag, SetValue
    int byte = 0;   // CutAtByte

    // The line of that tag, or that block line ("<ATTR>"), left out.
    static Damage dropLine(const QString& tag) { return {Kind::DropLine, tag, {}}; }
    // The file ends after that many bytes.
    static Damage cutAtByte(int byte) { return {Kind::CutAtByte, {}, {}, byte}; }
    // A second line of the tag with another value, right after the first.
    static Damage repeatTag(const QString& tag, const QString& value) { return {Kind::RepeatTag, tag, value}; }
    // The tag line starts with a blank.
    static Damage indentTag(const QString& tag) { return {Kind::IndentTag, tag, {}}; }
    // The tag written in lower case.
    static Damage lowerCaseTag(const QString& tag) { return {Kind::LowerCaseTag, tag, {}}; }
    // The closing line of a block ("</TRAIN>") left out, or the closing tag of a tag line.
    static Damage dropClosingTag(const QString& tag) { return {Kind::DropClosingTag, tag, {}}; }
    // The tag's value written as this text.
    static Damage setValue(const QString& tag, const QString& value) { return {Kind::SetValue, tag, value}; }
};

struct WriteOptions {
    QChar decimalMark = u'.';
    QList<Damage> damages;
};

// A version-2 run file.
QByteArray writeVersion2(const OldRun& run, const WriteOptions& options = {});

// A version-1 run as a person would describe it. The counts of the settings line are given apart
// from the rows, which are written one value a line under the tags of their columns.
struct OldRunV1 {
    QString header = QStringLiteral("<Varnoke><QEL 1.00>");
    QString dataPath = QStringLiteral("C:\\Data\\sum.dat");
    int generations = 300;
    int genes = 1;
    int chromosomes = 30;
    int head = 2;
    int linkingCode = 0;  // 0 "+", 1 "*"
    int trainingSamples = 4;
    int testingSamples = 2;
    int terminals = 2;
    double precision = 0.01;
    double errorType = 0;  // 0 relative, 1 absolute, 2 R-square, 3 hits
    double selectionRange = 100;
    double mutation = 0.044;
    double onePointRec = 0.3;
    double twoPointRec = 0.3;
    double geneRec = 0.1;
    double geneTransposition = 0.1;
    QString functionSet = QStringLiteral("+-*/P");
    double isRate = 0.1;
    int isCount = 3;
    QString isLengths = QStringLiteral("1@2@3@0@0@0@0@0@0@0");
    double risRate = 0.1;
    int risCount = 3;
    QString risLengths = QStringLiteral("1@2@3@0@0@0@0@0@0@0");
    QString name = QStringLiteral("Sum of two");
    QString unreadLine4 = QStringLiteral("Saved 12/05/1999");
    QString unreadLine5 = QStringLiteral("1");
    // In version-1 symbols: terminals a to j.
    QString kexpression = QStringLiteral("+abab");
    double trainingBestFitness = 400;
    double trainingMaxFitness = 400;
    double trainingRSquare = 1;
    double testingBestFitness = 200;
    double testingMaxFitness = 200;
    double testingRSquare = 1;
    QString trainingPath = QStringLiteral("C:\\Data\\sum.txt");
    QString testingPath = QStringLiteral("C:\\Data\\sumtest.txt");
    QList<QList<double>> training = {{1, 2, 3}, {2, 3, 5}, {3, 4, 7}, {4, 5, 9}};
    QList<QList<double>> testing = {{5, 1, 6}, {2, 2, 4}};
};

// A change to a written version-1 file.
struct Version1Damage {
    enum class Kind { OnlyFields, SetField, SetLine, TagAfterTag, BeforeData, CutAtByte };
    Kind kind;
    int index = 0;
    QString text;
    QStringList lines;

    // The settings line keeps its first `count` fields.
    static Version1Damage onlyFields(int count) { return {Kind::OnlyFields, count, {}, {}}; }
    // A settings field (from 0) written as this text.
    static Version1Damage setField(int index, const QString& text) { return {Kind::SetField, index, text, {}}; }
    // A line of the file (from 1) written as this text.
    static Version1Damage setLine(int number, const QString& text) { return {Kind::SetLine, number, text, {}}; }
    // The values under a tag ("<TerminalA>") left out, so that the next tag follows it directly.
    static Version1Damage tagAfterTag(const QString& tag) { return {Kind::TagAfterTag, 0, tag, {}}; }
    // Lines put before the first tag line.
    static Version1Damage beforeData(const QStringList& lines) { return {Kind::BeforeData, 0, {}, lines}; }
    // The file ends after that many bytes.
    static Version1Damage cutAtByte(int byte) { return {Kind::CutAtByte, byte, {}, {}}; }
};

// A version-1 run file.
QByteArray writeVersion1(const OldRunV1& run, QChar decimalMark = u'.', const QList<Version1Damage>& damages = {});

// The text in Windows-1252; characters it lacks become "?".
QByteArray toWindows1252(const QString& text);

}  // namespace oldruns
