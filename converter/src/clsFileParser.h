#pragma once

#include "TempFile.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class clsRun;

// Run files of the two older versions: tells the version of a file, reads a version-2 file into a
// clsRun and writes one. One object serves one conversion.
//
// Version-2 files are text of tagged lines (UTF-8, or Windows-1252 when they are not valid UTF-8;
// lines end in CR LF, LF or CR): a head, a RUN block of settings with one tag line each, and a
// VALUES block with the training and testing rows. Version-1 files are lines: a header, a settings
// line, name, best model and figures, data paths, and the data values one a line under tag lines;
// they are rewritten as version-2 text first.
class clsFileParser {
public:
    std::int32_t NumeroValoresFicheiro() const { return NumeroValoresFicheiro_; }
    const QString& ErrDescription() const { return ErrDescription_; }
    std::int32_t ErrNumber() const { return ErrNumber_; }

    // Reads the run file into runTemp: its settings, then its values; runTemp.PathFile becomes
    // FileName. With runTemp.GravadoEmVersaoAnterior the file is of version 1 and is first
    // rewritten as version-2 text (ConvertOldRun), which replaces runTemp. True, or raises: 53 for
    // a missing file, 20015 for settings or values that cannot be read, 62 for a file that ends
    // before its values, 13 or 6 for a value that does not convert, 5 for a file without training
    // rows, and the errors of ConvertOldRun; the members set before the failure keep their values.
    bool LoadFile(const QString& FileName, clsRun& runTemp);

    // 1 for a first line "<Varnoke><QEL 1.00>" or "<Varnoke><QELae 1.00>"; for a first line
    // "<QEL>", 2 when the second line is "<VERSION>2.0</VERSION>" and 3 otherwise; -1 for any other
    // first line. Lines are compared exactly. Raises 53 for a missing file, 75 for one that cannot
    // be read, 62 for an empty file and for a file whose only line is "<QEL>".
    double Version(const QString& FilePath);

    // Writes theRun as a version-2 file, CR LF line ends, UTF-8. ".dov" is appended unless
    // FileName is longer than four characters and ends in ".dov". True, or raises 75 or 76 when the
    // file cannot be written.
    bool SaveDov(const QString& FileName, const clsRun& theRun);

    // Reads a data text file (separator code 0 space, 1 ";", 2 TAB, 3 ",") into the training
    // (WhichSet 0) or testing (WhichSet 1) rows of theRun, with its row count, terminal count and
    // path; with theRun.FieldNamesExistem its first line is the label line. False, with nothing
    // more set, when a field of the first data line other than the last is no number. Raises 53 for
    // a missing file, 62 for a file without a data line, 7018 "Too many experimental values in the
    // <DataSetName> set." (source "clsFileParser::OpenDataFile") for more than 2048 rows.
    bool OpenDataFile(const QString& Path, std::int32_t WhichSet, std::int32_t Separador, clsRun& theRun);
    // OpenDataFile of theRun's training (0) or testing (1) path with its separator; its result is
    // dropped. Other values do nothing.
    QVariant OpenDataFileRun(std::int32_t WhichSet, clsRun& theRun);
    // Rewrites the version-1 file as a version-2 file of the private temporary folder through a
    // new clsRun that takes theRun's place, and returns that file's path; the file lives until
    // LoadFile has read it. Raises 2001 "This file is invalid or was saved with a newer version of
    // QEL." (source "frmMain::OpenRun") for a first line that is no version-1 header, 5002 for a
    // settings line that does not convert or declares more than ten terminals, 7018 for a sample
    // count above 2048, 13 for a figure that is no number, 62 when the training rows are empty.
    QString ConvertOldRun(const QString& Path, clsRun& theRun);

    // Decimal numbers written under either separator, and the escapes of "<" and ">" in function
    // sets and Karva texts.
    //
    // The text with every "." (or, when it holds none, every ",") made the user's separator, read
    // as a number; raises 13 for a text that then is no number, 6 for one out of range.
    static double TextToDouble(const QString& Text);
    // A block of number text made to read under the user's separator: every "." is replaced when
    // the separator is not "."; else every "," when neither the separator nor FieldSeparator is
    // ","; else the text is left alone.
    static void NormalizeDecimals(QString& Text, const QString& FieldSeparator);
    // With a "<" or ">" in the text, every "<" becomes "w" and then every ">" "W".
    static QString EscapeSymbols(const QString& Text);
    // With a "w" or "W" in the text, every "w" becomes "<" and then every "W" ">".
    static QString UnescapeSymbols(const QString& Text);

private:
    // Lines 4 to 60 of a version-2 file, each ended by CR LF.
    QString BuildRunBlock(const clsRun& theRun) const;
    bool ReadRunTags(clsRun& runTemp);
    // Splits "<TAG>value</TAG>": Tag is the text after the first character up to the first ">",
    // Value the text after it up to the next "<". False when the line does not split so.
    static bool SplitTagLine(const QString& Line, QString& Tag, QString& Value);
    // Applies one tag line; False for a tag that no member has.
    static bool PreencherRun(const QString& Tag, const QString& Value, clsRun& runTemp);
    bool ReadValuesBlock(clsRun& runTemp);
    // Reads CurrentFile whole into FileText and its lines, once; False when it cannot be read.
    bool readCurrentFile();
    // The separator of an old separator code: " ", ";", TAB or ","; "" for any other code.
    static QString separatorText(std::int32_t code);
    // Stores one value of a version-1 data block in the table and column of its tag; a value that
    // is no number and a tag of no column store nothing.
    void StoreOldValue(const QString& Tag, std::int32_t Row, const QString& Value);
    // A version-1 K-expression in version-2 symbols: terminals a-j become d0-d9, "d" d3, "P" "^",
    // "T" "G".
    static QString ConvertKexpression(const QString& Kexpression);

    QString FileText;
    QString CurrentFile;
    bool FileFound = false;
    QString RunKey;
    std::int32_t NumeroValoresFicheiro_ = 0;
    QString ErrDescription_;
    std::int32_t ErrNumber_ = 0;

    // The values of a version-1 file: terminals A to J in columns 0-9, the dependent variable in
    // column 10, one row a sample.
    using ValueRow = std::array<double, 11>;
    std::vector<ValueRow> TrainTable;
    std::vector<ValueRow> ValidationTable;

    // The file that FileText holds, and its lines.
    QString readFile_;
    QStringList lines_;
    // The version-2 file written from a version-1 one.
    std::optional<TempFile> convertedFile_;
};
