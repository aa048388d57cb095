#pragma once

#include <QDate>
#include <QString>

// Row identity objects: one per grid row, in the row's first cell, owned by the grid.
// A key of 0 or less means the row shows no record.
class TRowObject
{
public:
    virtual ~TRowObject() = default;
    // The row shows the grid's mark (TStringGrid::SetRowMark) in its first cell.
    bool Marked = false;
};

class TIdARM : public TRowObject
{
public:
    qint32 Idx = -1;
    QString Calibre;
    qint32 OptiqueDefaut = -1;
    qint32 MaxDecuivrant = 0;
    qint32 MaxDecarbonant = 0;
    qint32 MaxModerateur = 0;
    qint32 MaxEntretien = 0;
    qint32 Color = 0; // 0x00BBGGRR
    QString Image;
};

class TIdSESSION : public TRowObject
{
public:
    qint32 Idx = -1;
    QDate Date;         // for sorting the grid by date
    int QueryOrder = 0; // the row's place in the query's order, which breaks sorting ties
    QString Optique;    // make - model
    QString Notes;
    QString Image; // trimmed
    QString Meteo; // weather line
    double PrixUnitaire = 0.0;
};

// The four catalogues share one shape: key, label, photo.
class TIdCatalogue : public TRowObject
{
public:
    TIdCatalogue(qint32 idx, QString label, QString image) : Idx(idx), Label(std::move(label)), Image(std::move(image))
    {
    }
    qint32 Idx = -1;
    QString Label;
    QString Image;
};

class TIdMUNITIONS : public TIdCatalogue
{
public:
    using TIdCatalogue::TIdCatalogue;
};
class TIdOPTICS : public TIdCatalogue
{
public:
    using TIdCatalogue::TIdCatalogue;
};
class TIdSTANDS : public TIdCatalogue
{
public:
    using TIdCatalogue::TIdCatalogue;
};
class TIdEPREUVES : public TIdCatalogue
{
public:
    using TIdCatalogue::TIdCatalogue;
};

class TIdNOTES : public TIdCatalogue
{
public:
    using TIdCatalogue::TIdCatalogue;
};
