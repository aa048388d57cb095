#pragma once

#include "data/logbookcopy.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class TStringGrid;

// "Restaurer une sauvegarde…": the open logbook's backups, newest first, with their date, size and
// how many weapons and sessions each holds. The dialog only chooses; the main window restores.
class TFormRestaurer : public QDialog
{
    Q_OBJECT
public:
    // `backups`: oldest first, as BackupsOf gives them.
    TFormRestaurer(const QString &logbookName, const QList<TBackupFile> &backups, QWidget *parent = nullptr);

    // The chosen backup's path once accepted, else empty.
    QString ChosenPath() const;

    QLabel *LabelCarnet = nullptr;
    TStringGrid *GridSauvegardes = nullptr;
    QPushButton *ButtonRestaurer = nullptr;
    QPushButton *ButtonCancel = nullptr;

private:
    QStringList m_paths; // in the grid's order
};
