#pragma once

#include "data/stock.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TStringGrid;

// "Stock de munitions": each followed ammunition with its stock, threshold, average price paid,
// rounds used in the last 12 months and their cost; the movements of the selected one; purchases,
// inventories and corrections added, modified or deleted; the threshold; text, CSV and PDF
// exports of the stock. The logbook must have the stock tables (see StockTablesPresent).
class TFormStock : public QDialog
{
    Q_OBJECT
public:
    explicit TFormStock(QWidget *parent = nullptr);

    void SetReportFolder(const QString &folder) { m_reportFolder = folder; }

    // Handlers.
    void FillStock();
    void GridStockClick();
    void AddMouvement(TStockType type);
    void ActionEditMouvementExecute();
    void ActionDellMouvementExecute();
    void ActionSeuilExecute();
    void ActionSaveTextExecute();
    void ActionSaveCSVExecute();
    void ActionSavePDFExecute();
    // Selects the row of this ammunition; false when it is not followed.
    bool SelectMunition(qint64 id);

    // The lines of the exports, from the rows shown.
    QStringList TextLines() const;
    QStringList CsvLines() const;

    TStringGrid *GridStock = nullptr;
    TStringGrid *GridMouvements = nullptr;
    QLabel *LabelDepart = nullptr;
    QLabel *LabelCount = nullptr;
    QPushButton *ButtonAchat = nullptr;
    QPushButton *ButtonInventaire = nullptr;
    QPushButton *ButtonCorrection = nullptr;
    QPushButton *ButtonEditMouvement = nullptr;
    QPushButton *ButtonDellMouvement = nullptr;
    QPushButton *ButtonSeuil = nullptr;
    QPushButton *ButtonSaveText = nullptr;
    QPushButton *ButtonSaveCSV = nullptr;
    QPushButton *ButtonSavePDF = nullptr;
    QPushButton *ButtonClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    qint64 SelectedMunition() const;
    const TStockMunition *SelectedStock() const;
    // Asks whether a purchase's unit price becomes the ammunition's, and stores it if so.
    void OfferUnitPrice(const TStockMouvement &purchase);
    void FillMouvements();

    std::vector<TStockMunition> m_stock;
    QString m_reportFolder;
};
