/*
 * Plots a computed trajectory in a dialog: the bullet's elevation and rightward drift in
 * centimetres against distance in metres, plus a dashed upright line at the zero distance. The
 * constructor takes the points and the zero distance, builds the three series, sizes both axes
 * from the data and lays out the chart under a row holding a PNG button and a close button. Ctrl+P
 * and the PNG button both fire one action, which saves the chart as an image into the reports
 * folder given at construction.
 */
#include "ballistics/formtrajectoire.h"

#include "core/numformat.h"
#include "core/prompts.h"
#include "reports/exportflow.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

TFormTrajectoire::TFormTrajectoire(const std::vector<TPointTrajectoire> &points, double zero, const QString &rapports,
                                   QWidget *parent)
    : QDialog(parent), m_rapports(rapports)
{
    setObjectName(QStringLiteral("FormTrajectoire"));
    setWindowTitle(QStringLiteral("Courbe de trajectoire"));
    resize(900, 560);

    ActionExportTrajectoirePNG = new QAction(QStringLiteral("Exporter la courbe dans un fichier image PNG"), this);
    ActionExportTrajectoirePNG->setObjectName(QStringLiteral("ActionExportTrajectoirePNG"));
    ActionExportTrajectoirePNG->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    ActionExportTrajectoirePNG->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the dialog is what makes Ctrl+P work here, since no menu shows it.
    addAction(ActionExportTrajectoirePNG);
    connect(ActionExportTrajectoirePNG, &QAction::triggered, this, [this] { ActionExportTrajectoirePNGExecute(); });

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Trajectoire par rapport à la ligne de visée"));
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignBottom);

    SerieHauteur = new QLineSeries;
    SerieHauteur->setName(QStringLiteral("Elévation de la balle (cm)"));
    SerieDerive = new QLineSeries;
    SerieDerive->setName(QStringLiteral("Dérive vers la droite (cm)"));
    // Starting both bounds at 0 keeps the line of sight inside the vertical range. Keeping the end
    // at least the zero distance, and never under 1 m, avoids an empty range even with no points.
    double bas = 0.0, haut = 0.0, fin = std::max(zero, 1.0);
    for (const TPointTrajectoire &p : points) {
        SerieHauteur->append(p.Distance, p.Hauteur);
        SerieDerive->append(p.Distance, p.Derive);
        bas = std::min({bas, p.Hauteur, p.Derive});
        haut = std::max({haut, p.Hauteur, p.Derive});
        fin = std::max(fin, p.Distance);
    }
    // Pads the span by 5 %, at least 1 cm. For example, points from -40 to 10 cm give a 2.5 cm
    // margin, so -42.5 to 12.5 before rounding. With no points the range is -1 to 1.
    const double marge = std::max((haut - bas) * 0.05, 1.0);
    bas -= marge;
    haut += marge;

    // The zero distance, where the bullet crosses the line of sight: a dashed upright line.
    SerieZero = new QLineSeries;
    SerieZero->setName(QStringLiteral("Zérotage ") + FormatGeneral(zero) + QStringLiteral(" m"));
    // Provisional ends; the line is stretched again once the axis is rounded.
    SerieZero->append(zero, bas);
    SerieZero->append(zero, haut);
    QPen pen(Qt::darkGray);
    pen.setStyle(Qt::DashLine);
    pen.setWidth(1);
    SerieZero->setPen(pen);

    chart->addSeries(SerieHauteur);
    chart->addSeries(SerieDerive);
    chart->addSeries(SerieZero);

    AxeDistance = new QValueAxis;
    AxeDistance->setTitleText(QStringLiteral("Distance (m)"));
    AxeDistance->setRange(0, fin);
    AxeDistance->setLabelFormat(QStringLiteral("%.0f"));
    AxeCm = new QValueAxis;
    AxeCm->setTitleText(QStringLiteral("Centimètres"));
    AxeCm->setRange(bas, haut);
    AxeCm->applyNiceNumbers(); // round ticks: 50 cm, not 73
    AxeCm->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(AxeDistance, Qt::AlignBottom);
    chart->addAxis(AxeCm, Qt::AlignLeft);
    for (QLineSeries *serie : {SerieHauteur, SerieDerive, SerieZero}) {
        serie->attachAxis(AxeDistance);
        serie->attachAxis(AxeCm);
    }
    // After applyNiceNumbers has widened the axis, the zero line is reset to the axis's final
    // limits so it spans the full plot height; this must come after the axis is rounded and
    // attached.
    SerieZero->replace({QPointF(zero, AxeCm->min()), QPointF(zero, AxeCm->max())});

    ChartTrajectoire = new QChartView(chart);
    ChartTrajectoire->setObjectName(QStringLiteral("ChartTrajectoire"));
    ChartTrajectoire->setRenderHint(QPainter::Antialiasing);
    ChartTrajectoire->setFocusPolicy(Qt::NoFocus);

    SpeedBExportPNG = new QToolButton;
    SpeedBExportPNG->setObjectName(QStringLiteral("SpeedBExportPNG"));
    SpeedBExportPNG->setText(QStringLiteral("PNG"));
    SpeedBExportPNG->setToolTip(ActionExportTrajectoirePNG->text());
    SpeedBExportPNG->setFocusPolicy(Qt::NoFocus);
    // The button only triggers the shared action, so it and the shortcut export the same way.
    connect(SpeedBExportPNG, &QToolButton::clicked, ActionExportTrajectoirePNG, &QAction::trigger);
    ButtonClose = new QPushButton(QStringLiteral("&Fermer"));
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setDefault(true);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(SpeedBExportPNG);
    row->addStretch(1);
    row->addWidget(ButtonClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(ChartTrajectoire, 1);
    // The chart and PNG button take no focus, so Enter reaches the default Fermer button, which
    // rejects the dialog.
    ButtonClose->setFocus();
}

void TFormTrajectoire::ActionExportTrajectoirePNGExecute()
{
    // Asks for a PNG file name, proposing the reports folder and "Trajectoire", then renders the
    // chart view into it.
    ExportWidgetPng(PngExportDialog(QStringLiteral("Enregistrer la courbe de trajectoire au format PNG"), m_rapports,
                                    QStringLiteral("Trajectoire")),
                    ChartTrajectoire);
}
