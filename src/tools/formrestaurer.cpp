/*
 * Lists a logbook's backup files in a grid, newest first, and reports which one the user picked.
 * While filling the grid, the constructor reads each file's size on disk and a summary of its
 * contents. It keeps the paths in m_paths, in the same order as the data rows. ChosenPath maps the
 * current row back to a path once the dialog has been accepted.
 */
#include "tools/formrestaurer.h"

#include "core/numformat.h"
#include "data/datamodule.h"
#include "widgets/dateedit.h"
#include "widgets/formhelpers.h"
#include "widgets/stringgrid.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Sizes below a megabyte are rounded up to whole Ko: 1500 bytes gives (1500 + 1023) / 1024 = 2 Ko,
// 1 byte gives 1 Ko and 0 bytes gives 0 Ko.
QString SizeText(qint64 bytes)
{
    // Kilobytes below a megabyte, then megabytes with one decimal, as file managers show them.
    if (bytes < 1024 * 1024)
        return QString::number((bytes + 1023) / 1024) + QStringLiteral(" Ko");
    // From 1024 × 1024 bytes on, the size is shown with one decimal: 1 572 864 bytes gives 1.5 Mo.
    return FormatFloat("0.0", double(bytes) / (1024.0 * 1024.0)) + QStringLiteral(" Mo");
}

QString CountText(int n)
{
    // A negative count is shown as "?" instead of a number.
    return n < 0 ? QStringLiteral("?") : QString::number(n);
}
} // namespace

TFormRestaurer::TFormRestaurer(const QString &logbookName, const QList<TBackupFile> &backups, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRestaurer"));
    setWindowTitle(QStringLiteral("Restaurer une sauvegarde"));
    resize(560, 360);
    auto *col = new QVBoxLayout(this);
    LabelCarnet = new QLabel(
        QStringLiteral("Sauvegardes du carnet « %1 », de la plus récente à la plus ancienne :").arg(logbookName));
    LabelCarnet->setObjectName(QStringLiteral("LabelCarnet"));
    LabelCarnet->setWordWrap(true);
    col->addWidget(LabelCarnet);

    GridSauvegardes = new TStringGrid;
    GridSauvegardes->setObjectName(QStringLiteral("GridSauvegardes"));
    // Row 0 is the fixed title row, so the data row r maps to m_paths[r - 1].
    GridSauvegardes->SetFixedRows(1);
    GridSauvegardes->SetColCount(4);
    const QStringList titles = {QStringLiteral("Date"), QStringLiteral("Taille"), QStringLiteral("Armes"),
                                QStringLiteral("Sessions")};
    for (int c = 0; c < titles.size(); ++c)
        GridSauvegardes->SetCells(c, 0, titles[c]);
    GridSauvegardes->BeginFill(int(backups.size()));
    // Iterating in reverse turns the oldest-first input into newest-first rows. m_paths is filled
    // in the same loop, so it stays aligned with the rows.
    for (auto it = backups.crbegin(); it != backups.crend(); ++it) {
        const TLogbookFileSummary summary = SummarizeLogbookFile(it->Path, false);
        GridSauvegardes->AppendRow(
            {DateToStr(it->Stamp.date()) + QLatin1Char(' ') + it->Stamp.time().toString(QStringLiteral("HH:mm:ss")),
             SizeText(QFileInfo(it->Path).size()), CountText(summary.Weapons), CountText(summary.Sessions)});
        m_paths << it->Path;
    }
    GridSauvegardes->EndFill();
    GridSauvegardes->SetColWidths(0, 170);
    for (int c = 1; c < 4; ++c) {
        GridSauvegardes->SetColWidths(c, 100);
        // The size and the two counts are right-aligned so their digits line up.
        GridSauvegardes->SetColumnStyle(c, {{}, {}, Qt::AlignRight | Qt::AlignVCenter, false});
    }
    GridSauvegardes->horizontalHeader()->setStretchLastSection(true);
    col->addWidget(GridSauvegardes, 1);

    auto *note = new QLabel(QStringLiteral("L'état actuel du carnet est sauvegardé avant la restauration : "
                                           "elle peut donc être annulée en restaurant cette sauvegarde."));
    note->setWordWrap(true);
    col->addWidget(note);

    auto *buttons = new QHBoxLayout;
    ButtonRestaurer = new QPushButton(QStringLiteral("&Restaurer"));
    ButtonRestaurer->setObjectName(QStringLiteral("ButtonRestaurer"));
    ButtonRestaurer->setDefault(true);
    // With no backups the default button starts disabled.
    ButtonRestaurer->setEnabled(!m_paths.isEmpty());
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons->addStretch(1);
    buttons->addWidget(ButtonRestaurer);
    buttons->addWidget(ButtonCancel);
    col->addLayout(buttons);
    connect(ButtonRestaurer, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click accepts even when there are no backups. ChosenPath then still returns empty,
    // because no data row exists.
    connect(GridSauvegardes, &TStringGrid::DblClick, this, &QDialog::accept);

    TabOrderFromLayout(this);
    // Row 1 is the newest backup. It is preselected so that Restaurer works without a click.
    if (!m_paths.isEmpty())
        GridSauvegardes->SetRow(1);
    GridSauvegardes->setFocus();
}

QString TFormRestaurer::ChosenPath() const
{
    const int row = GridSauvegardes->Row();
    // The result is empty unless the dialog was accepted and the current row is a data row. Row 0
    // is the title row, and any row past m_paths.size() has no path.
    if (result() != QDialog::Accepted || row < 1 || row > m_paths.size())
        return QString();
    return m_paths.at(row - 1);
}
