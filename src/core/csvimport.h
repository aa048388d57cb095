#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Reading a spreadsheet's CSV file of sessions: the bytes into a table, the table's columns onto
// the session's fields, each line into a session with its problems. No logbook here: the names
// are matched against the catalogues in data/sessionimport.

enum class TCsvEncoding { Utf8, Latin1 };

// What the import reads at most: a spreadsheet of sessions is a few megabytes and a few dozen
// columns, and each column takes a line of controls in the import window.
constexpr qint64 kMaxCsvFileBytes = 64 * 1024 * 1024;
constexpr int kMaxCsvColumns = 200;

struct TCsvTable {
    QChar Separator = QLatin1Char(';');
    TCsvEncoding Encoding = TCsvEncoding::Utf8;
    bool ByteOrderMark = false;
    QStringList Header; // the first line that is not empty, trimmed
    std::vector<QStringList> Rows;
    std::vector<int> Lines;     // the file's line on which each row starts (the header is on HeaderLine)
    int HeaderLine = 0;         // 0: no header, the file holds nothing
    int UnclosedQuoteLine = 0;  // a quoted field opened on this line runs to the end of the file
    int TooManyColumnsLine = 0; // a line of more than kMaxCsvColumns fields starts here: reading stopped
};

// Valid UTF-8 (with or without its byte-order mark) is read as UTF-8, anything else as Latin-1,
// whose unused codes 0x80-0x9F are read as Windows spreadsheets write them (€, œ, ’...).
QString DecodeCsvBytes(const QByteArray &bytes, TCsvEncoding *encoding = nullptr, bool *byteOrderMark = nullptr);
// ';' or ',', whichever the first line holds more of outside quotes (';' when neither).
QChar DetectCsvSeparator(const QString &text);
// Fields in double quotes may hold the separator, line breaks and doubled quotes (""). Lines end
// with CR LF, LF or CR. Lines with nothing but separators and blanks are left out. A field that
// starts with an apostrophe before = + - @ ' tab or CR loses it (core/csvcells.h). The reading
// stops at the first line of more than kMaxCsvColumns fields.
TCsvTable ReadCsv(const QByteArray &bytes);

// The fields of a session in the export's order; the import maps each column onto one of them.
enum class TImportField {
    Ignorer = 0,
    Date,
    Arme,
    Stand,
    Epreuve,
    Munition,
    Optique,
    Tirs,
    Mds,
    Score,
    Meteo,
    Temperature,
    Vent,
    Pression,
    Humidite,
    VitesseMoyenne,
    VitesseSD,
    VitesseES,
    EnergieMoyenne,
    Cout,
    Decuivrant,
    Decarbonnant,
    NettoyageMds,
    Entretien,
    MeilleurGroupe,
    Notes
};
constexpr int kImportFieldCount = static_cast<int>(TImportField::Notes) + 1;

struct TImportFieldInfo {
    TImportField Field;
    const char *Key;   // in the remembered mapping
    const char *Title; // the export's column title (UTF-8)
    bool Computed;     // written by the export, never imported (the cost, the best group)
    bool Required;
};
// Every field but Ignorer, in the export's column order.
const std::vector<TImportFieldInfo> &ImportFields();
const TImportFieldInfo &ImportFieldInfo(TImportField field); // Ignorer gives an empty entry
QString ImportFieldTitle(TImportField field);

// Lower case, accents and ligatures taken off, blanks squeezed, typographic apostrophes made plain,
// blanks and dashes trimmed at both ends: "  Société  de Tir – " and "societe de tir" fold alike.
QString FoldName(const QString &text);

// One field per column of the table (Ignorer for a column left out).
using TImportMapping = std::vector<TImportField>;

// The mapping guessed from the header: first what was chosen for a column of that name last time
// (`remembered`, as RememberMapping wrote it), then the export's own titles, then usual names, all
// without regard to case, accents or punctuation. A field goes to one column at most; computed
// fields are recognised (so they are not mistaken for another) and left out.
TImportMapping GuessMapping(const QStringList &header, const QString &remembered = QString());
// `previous` with this header's choices added or replaced, for the settings.
QString RememberMapping(const QStringList &header, const TImportMapping &mapping, const QString &previous = QString());
// What stops the import with this mapping (a field given twice, a required field missing), or "".
QString MappingProblem(const TImportMapping &mapping);

// dd/MM/yyyy, dd/MM/yy (a two-digit year placed within fifty years of today, as the editors do)
// and yyyy-MM-dd, with '/', '.' or '-' between the parts of the day-first forms.
std::optional<QDate> ReadImportDate(const QString &text);
// A decimal number with ',' or '.' before the decimals, blanks allowed around and between
// thousands. Nothing for an empty text; `ok` false for a text that is no number.
std::optional<double> ReadImportNumber(const QString &text, bool &ok);
// "x", "oui", "1", "vrai", "o", "yes", "true" / "", "non", "0", "faux", "n", "no", "false".
std::optional<bool> ReadImportFlag(const QString &text);

// A line of the file read with the mapping. Names stay as written, for the catalogues.
struct TImportRow {
    int Line = 0;
    QDate Date;
    QString Arme, Stand, Epreuve, Munition, Optique;
    qint32 Tirs = 0;
    bool Mds = false;
    double Score = 0;
    QString Meteo;
    double Temperature = 0;
    double Vent = 0;
    qint32 Pression = 0;
    qint32 Humidite = 0;
    std::optional<double> VitesseMoyenne, VitesseSD, VitesseES, EnergieMoyenne; // empty: not measured
    bool Decuivrant = false, Decarbonnant = false, NettoyageMds = false, Entretien = false;
    QString Notes; // line breaks as CR LF, the logbook's convention
    QStringList Problems;
};
std::vector<TImportRow> ReadImportRows(const TCsvTable &table, const TImportMapping &mapping);
