/*
 * A modal dialog that plots one weapon's sessions over time with Qt Charts: their scores, or their
 * best group in MOA, chosen by TChartKind. Refresh reads the sessions through ChartSessions into
 * the parallel lists m_points, m_labels and m_dates, holding one entry per session in date order.
 * It then sets the title and the statistics line, builds one TChartMark per point unless marks are
 * off, and calls ComputeRanges, ApplyRanges, ApplyGuides and UpdateOverlay in that order.
 * ComputeRanges keeps the data span; ApplyRanges fits round ticks to the current plot size.
 * UpdateOverlay also runs on each plot-area change, mapping points to pixels for the shadow, the
 * marks and the tool tips.
 */
#include "charts/formgraphiques.h"

#include "charts/chartscale.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/numformat.h"
#include "core/periods.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "data/datamodule.h"
#include "data/groups.h"
#include "reports/exportflow.h"
#include "widgets/flowlayout.h"
#include "widgets/pictures.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// X values are milliseconds since the epoch, so one day is 86 400 000 of them.
constexpr double kMsPerDay = 86400000.0;
constexpr qreal kMarkGap = 10;         // between a point and its mark
constexpr qreal kShadowOffset = 5;     // pixels, right and down
constexpr qreal kMarkZ = 60;           // above the series, below nothing else that matters
constexpr qreal kHoverRadius = 8;      // pixels around a point that show its tool tip
constexpr qreal kPointRadius = 4;      // a point's round marker, and a pixel of air
constexpr qreal kTickSpacing = 40;     // pixels at least between two score ticks
constexpr qreal kDateTickSpacing = 95; // pixels at least between two date ticks ("sept. 2024")
// The mean Gregorian month in milliseconds (about 2.63 × 10^9); it turns the trend's slope per
// millisecond into a slope per month.
constexpr double kMsPerMonth = kMsPerDay * 365.2425 / 12;

// A date's x value is the start of that day in local time, in milliseconds since the epoch.
double DateMs(const QDate &date)
{
    return double(date.startOfDay().toMSecsSinceEpoch());
}

// Rounds to the nearest millisecond, so a value computed in floating point still lands on a whole
// timestamp.
QDateTime MsDate(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)));
}

// The inverse of DateMs for whole days; any value inside a day gives that day.
QDate MsDay(double ms)
{
    return MsDate(ms).date();
}

// A label and its list, kept together on one row of the tool bar.
QWidget *Pair(QWidget *label, QWidget *list)
{
    auto *pair = new QWidget;
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(label);
    row->addWidget(list);
    return pair;
}

} // namespace

// A point's mark: a rounded box on a light yellow background, tied to its point by a short line.
// Qt Charts can only print @xPoint/@yPoint labels, so the marks are items of their own.
class TChartMark : public QGraphicsItem
{
public:
    // The box size is fixed at creation: the text's width plus 8 pixels and its height plus 4.
    // Place only moves the box.
    TChartMark(const QString &text, const QFont &font, QGraphicsItem *parent)
        : QGraphicsItem(parent), m_text(text), m_font(font)
    {
        setZValue(kMarkZ);
        const QFontMetricsF fm(m_font);
        m_size = QSizeF(fm.horizontalAdvance(m_text) + 8, fm.height() + 4);
    }
    QString Text() const { return m_text; }
    QSizeF BoxSize() const { return m_size; }
    QRectF Box() const { return m_box; }
    void Place(const QPointF &anchor, const QRectF &box)
    {
        // Must come before the fields that boundingRect uses change, so the scene repaints both
        // the old area and the new one.
        prepareGeometryChange();
        m_anchor = anchor;
        m_box = box;
    }
    // Covers both the box and the anchor pixel, plus one pixel for the pen, because the connecting
    // line runs between them.
    QRectF boundingRect() const override { return m_box.united(QRectF(m_anchor, QSizeF(1, 1))).adjusted(-1, -1, 1, 1); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // A mark that was never placed has an empty box and draws nothing.
        if (m_box.isEmpty())
            return;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        // The connector runs from the point to the box's bottom edge when the box is above the
        // point, or else to its top edge. Its end is kept 3 pixels inside the box's ends to stay
        // off the rounded corners: for a box spanning x = 100..160 and a point at x = 50, it ends
        // at x = 103.
        const QPointF edge(m_anchor.x(), m_box.center().y() < m_anchor.y() ? m_box.bottom() : m_box.top());
        painter->drawLine(m_anchor, QPointF(std::clamp(edge.x(), m_box.left() + 3, m_box.right() - 3), edge.y()));
        painter->setBrush(QColor(0xFF, 0xFF, 0xE1));
        painter->drawRoundedRect(m_box, 4, 4);
        painter->setPen(Qt::black);
        painter->setFont(m_font);
        painter->drawText(m_box, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QFont m_font;
    QSizeF m_size;
    QPointF m_anchor;
    QRectF m_box;
};

// Two-digit day, month and year followed by a space: 5 March 2024 gives "05/03/24 ".
QString ChartDateLabel(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yy "));
}

QString ChartMarkText(TMarkStyle style, const QString &label, double value)
{
    // The number is written with up to nine significant digits in the default locale, so its
    // decimal separator follows that locale.
    return ChartMarkText(style, label, QLocale().toString(value, 'g', 9));
}

QString ChartMarkText(TMarkStyle style, const QString &label, const QString &number)
{
    // None, like any value the switch does not name, yields an empty text.
    switch (style) {
    case TMarkStyle::LabelValue:
        return label + QLatin1Char(' ') + number;
    case TMarkStyle::Label:
        return label;
    case TMarkStyle::Value:
        return number;
    case TMarkStyle::None:
        break;
    }
    return {};
}

TFormGraphiques::TFormGraphiques(QWidget *parent, TChartKind kind) : QDialog(parent), m_kind(kind)
{
    const bool groupes = kind == TChartKind::Groupes;
    setObjectName(groupes ? QStringLiteral("FormGraphiquesGroupes") : QStringLiteral("FormGraphiques"));
    setWindowTitle(groupes ? QStringLiteral("Graphique des groupements") : QStringLiteral("Graphiques"));
    setModal(true);
    resize(1100, 700);
    // The filters take a row of the bar, the statistics one below the chart, and the group chart
    // says in two more what its points are.
    setMinimumSize(640, groupes ? 500 : 460);

    ActionExportChartPNG = new QAction(QStringLiteral("Exporter le graphique dans un fichier image PNG"), this);
    ActionExportChartPNG->setObjectName(QStringLiteral("ActionExportChartPNG"));
    ActionExportChartPNG->setToolTip(ActionExportChartPNG->text());
    ActionExportChartPNG->setProperty("category", QStringLiteral("Export"));
    ActionExportChartPNG->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // With a window context, Ctrl+P works wherever the focus is in this dialog, including when the
    // flat button has none.
    ActionExportChartPNG->setShortcutContext(Qt::WindowShortcut);
    ActionExportChartPNG->setIcon(Picture("export-png"));
    addAction(ActionExportChartPNG);
    connect(ActionExportChartPNG, &QAction::triggered, this,
            [this] { GuardHandler([this] { ActionExportChartPNGExecute(); }); });
    if (!groupes) {
        // The main window's shortcut for the group chart opens it from here too.
        ActionShowGraphGroupes = new QAction(QStringLiteral("Graphique des groupements..."), this);
        ActionShowGraphGroupes->setObjectName(QStringLiteral("ActionShowGraphGroupes"));
        ActionShowGraphGroupes->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+G")));
        ActionShowGraphGroupes->setShortcutContext(Qt::WindowShortcut);
        addAction(ActionShowGraphGroupes);
        connect(ActionShowGraphGroupes, &QAction::triggered, this,
                [this] { GuardHandler([this] { ActionShowGraphGroupesExecute(); }); });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("PanelToolBar"));
    // One row when the width allows, more in a narrow window: every control stays whole.
    auto *row = new TFlowLayout(bar, 12, 0);
    row->setContentsMargins(6, 3, 8, 3);
    row->SetLastItemRight(true);
    SpeedBExportPNG = new QToolButton;
    SpeedBExportPNG->setObjectName(QStringLiteral("SpeedBExportPNG"));
    SpeedBExportPNG->setAutoRaise(true);
    SpeedBExportPNG->setFocusPolicy(Qt::NoFocus); // flat: Ctrl+P and the pop-up menu reach it
    SpeedBExportPNG->setFixedSize(38, 38);
    SpeedBExportPNG->setIconSize(QSize(32, 32));
    SpeedBExportPNG->setDefaultAction(ActionExportChartPNG);
    row->addWidget(SpeedBExportPNG);

    LabelAffiche = new QLabel(QStringLiteral("Période"));
    LabelAffiche->setObjectName(QStringLiteral("LabelAffiche"));
    ComboBoxPeriode = new QComboBox;
    ComboBoxPeriode->setObjectName(QStringLiteral("ComboBoxPeriode"));
    ComboBoxPeriode->addItems(PeriodCaptions());
    ComboBoxPeriode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The period starts on the current year; FormShow sets it again at each show.
    ComboBoxPeriode->setCurrentIndex(int(TPeriod::AnneeEnCours));
    Label1 = new QLabel(QStringLiteral("Etiquette"));
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBoxEtiquette = new QComboBox;
    ComboBoxEtiquette->setObjectName(QStringLiteral("ComboBoxEtiquette"));
    ComboBoxEtiquette->addItems({QStringLiteral("La date et la valeur"), QStringLiteral("La date"),
                                 QStringLiteral("La valeur"), QStringLiteral("Aucune")});
    ComboBoxEtiquette->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CheckBoxProportionnel = new QCheckBox(QStringLiteral("Proportionnel"));
    CheckBoxProportionnel->setObjectName(QStringLiteral("CheckBoxProportionnel"));
    CheckBoxMoyenne = new QCheckBox(QStringLiteral("Moyenne"));
    CheckBoxMoyenne->setObjectName(QStringLiteral("CheckBoxMoyenne"));
    CheckBoxTendance = new QCheckBox(QStringLiteral("Tendance"));
    CheckBoxTendance->setObjectName(QStringLiteral("CheckBoxTendance"));
    // The lambda takes the member pointers by reference so that it fills the dialog's own fields.
    // Each list starts with "Toutes" at index 0, which carries no data, so ChosenId reads no
    // filter from it.
    const auto filterList = [](QLabel *&label, QComboBox *&combo, const QString &caption, const char *labelName,
                               const char *comboName) {
        label = new QLabel(caption);
        label->setObjectName(QLatin1String(labelName));
        combo = new QComboBox;
        combo->setObjectName(QLatin1String(comboName));
        // Long names of events and loads would stretch the bar: the list shows them whole.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(18);
        combo->addItem(QStringLiteral("Toutes"));
        label->setBuddy(combo);
    };
    filterList(LabelMunition, ComboBoxMunition, QStringLiteral("Munition"), "LabelMunition", "ComboBoxMunition");
    filterList(LabelEpreuve, ComboBoxEpreuve, QStringLiteral("Épreuve"), "LabelEpreuve", "ComboBoxEpreuve");
    filterList(LabelStand, ComboBoxStand, QStringLiteral("Stand"), "LabelStand", "ComboBoxStand");
    CheckBoxMoyenneGlissante = new QCheckBox(QStringLiteral("Moyenne glissante"));
    CheckBoxMoyenneGlissante->setObjectName(QStringLiteral("CheckBoxMoyenneGlissante"));
    SpinBoxGlissante = new QSpinBox;
    SpinBoxGlissante->setObjectName(QStringLiteral("SpinBoxGlissante"));
    SpinBoxGlissante->setRange(1, 99);
    SpinBoxGlissante->setValue(5);
    SpinBoxGlissante->setSuffix(QStringLiteral(" sessions"));
    SpinBoxGlissante->setAccelerated(true);
    SpinBoxGlissante->setToolTip(QStringLiteral("Nombre de sessions de la moyenne glissante"));
    ButtonClose = new QPushButton(QStringLiteral("&Fermer le graphique"));
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setAutoDefault(false);
    // Each label stays on one flow row with its list, because Pair wraps both in a single widget.
    row->addWidget(Pair(LabelAffiche, ComboBoxPeriode));
    QWidget *munition = Pair(LabelMunition, ComboBoxMunition);
    row->addWidget(munition);
    row->addWidget(Pair(LabelEpreuve, ComboBoxEpreuve));
    row->addWidget(Pair(LabelStand, ComboBoxStand));
    row->addWidget(Pair(Label1, ComboBoxEtiquette));
    row->addWidget(CheckBoxProportionnel);
    row->addWidget(CheckBoxMoyenne);
    row->addWidget(CheckBoxTendance);
    row->addWidget(Pair(CheckBoxMoyenneGlissante, SpinBoxGlissante));
    if (!groupes) {
        ButtonGroupes = new QPushButton(QStringLiteral("&Groupements..."));
        ButtonGroupes->setObjectName(QStringLiteral("ButtonGroupes"));
        ButtonGroupes->setAutoDefault(false);
        ButtonGroupes->setToolTip(QStringLiteral("Graphique des groupements de cette arme (Ctrl+Maj+G)"));
        connect(ButtonGroupes, &QPushButton::clicked, ActionShowGraphGroupes, &QAction::trigger);
        row->addWidget(ButtonGroupes);
    }
    row->addWidget(ButtonClose);
    layout->addWidget(bar);
    // One day per point on both scales means nothing for angles.
    munition->setVisible(groupes);
    CheckBoxProportionnel->setVisible(!groupes);
    // Tab follows the bar from left to right.
    QList<QWidget *> chain{ComboBoxPeriode,          ComboBoxMunition,      ComboBoxEpreuve, ComboBoxStand,
                           ComboBoxEtiquette,        CheckBoxProportionnel, CheckBoxMoyenne, CheckBoxTendance,
                           CheckBoxMoyenneGlissante, SpinBoxGlissante};
    // ButtonGroupes exists only in the score chart, so it joins the tab chain only there.
    if (ButtonGroupes)
        chain << ButtonGroupes;
    chain << ButtonClose;
    // setTabOrder links each pair in turn, making Tab follow the bar from the period list to the
    // close button.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    PanelGraphique = new QWidget;
    PanelGraphique->setObjectName(QStringLiteral("PanelGraphique"));
    // The white background belongs to PanelGraphique, which is the widget the PNG export takes,
    // chart and statistics line included.
    PanelGraphique->setAutoFillBackground(true);
    QPalette white = PanelGraphique->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    PanelGraphique->setPalette(white);
    auto *panel = new QVBoxLayout(PanelGraphique);
    panel->setContentsMargins(0, 0, 0, 6);
    panel->setSpacing(2);
    Chart = new QChart;
    Chart1 = new QChartView(Chart);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setFocusPolicy(Qt::NoFocus); // nothing to type in a chart: Tab goes round the tool bar
    panel->addWidget(Chart1, 1);
    LabelStatistiques = new QLabel;
    LabelStatistiques->setObjectName(QStringLiteral("LabelStatistiques"));
    LabelStatistiques->setAlignment(Qt::AlignCenter);
    LabelStatistiques->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = LabelStatistiques->font();
    bold.setBold(true);
    LabelStatistiques->setFont(bold);
    panel->addWidget(LabelStatistiques);
    LabelMethode = new QLabel(QStringLiteral(
        "Un point par session : son meilleur groupement, en MOA (angle vrai), pour comparer des groupements tirés "
        "à des distances différentes ; une session de nombreux groupements ne compte pas plus qu'une autre."));
    LabelMethode->setObjectName(QStringLiteral("LabelMethode"));
    LabelMethode->setAlignment(Qt::AlignCenter);
    LabelMethode->setWordWrap(true);
    LabelMethode->setContentsMargins(12, 0, 12, 0);
    panel->addWidget(LabelMethode);
    // Only the group chart explains what its points are.
    LabelMethode->setVisible(groupes);
    layout->addWidget(PanelGraphique, 1);

    PopupMenuGraph = new QMenu(this);
    PopupMenuGraph->setObjectName(QStringLiteral("PopupMenuGraph"));
    PopupMenuGraph->addAction(ActionExportChartPNG);
    // The chart view asks for a menu instead of showing one, and the pop-up then opens at the
    // click, mapped to screen coordinates.
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Chart1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuGraph->popup(Chart1->viewport()->mapToGlobal(pos)); });

    // FormCreate builds the axes and series on Chart and reads CheckBoxProportionnel, so it must
    // follow their creation above.
    FormCreate();

    connect(ComboBoxPeriode, &QComboBox::currentIndexChanged, this,
            [this] { GuardHandler([this] { ComboBoxPeriodeChange(); }); });
    connect(ComboBoxEtiquette, &QComboBox::currentIndexChanged, this,
            [this] { GuardHandler([this] { ComboBoxEtiquetteChange(); }); });
    connect(CheckBoxProportionnel, &QCheckBox::clicked, this,
            [this] { GuardHandler([this] { CheckBoxProportionnelClick(); }); });
    connect(CheckBoxMoyenne, &QCheckBox::clicked, this, [this] { GuardHandler([this] { CheckBoxMoyenneClick(); }); });
    connect(CheckBoxTendance, &QCheckBox::clicked, this, [this] { GuardHandler([this] { CheckBoxTendanceClick(); }); });
    // Changing any of the three filter lists rebuilds the whole chart.
    for (QComboBox *combo : {ComboBoxMunition, ComboBoxEpreuve, ComboBoxStand})
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this] { GuardHandler([this] { ComboBoxFiltreChange(); }); });
    connect(CheckBoxMoyenneGlissante, &QCheckBox::clicked, this,
            [this] { GuardHandler([this] { CheckBoxMoyenneGlissanteClick(); }); });
    connect(SpinBoxGlissante, &QSpinBox::valueChanged, this,
            [this] { GuardHandler([this] { SpinBoxGlissanteChange(); }); });
    // Every point tells its date and score under the mouse.
    Chart1->viewport()->setMouseTracking(true);
    // Mouse tracking on the viewport sends moves without a pressed button, and the filter turns
    // each move into a tool tip.
    Chart1->viewport()->installEventFilter(this);
    // The close button is the cancel button: Escape closes as well.
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    // Each new plot size places the overlay again. UpdateOverlay calls ApplyRanges, which can
    // change the plot area once more, and its m_placing flag stops a nested pass.
    connect(Chart, &QChart::plotAreaChanged, this, [this] { GuardHandler([this] { UpdateOverlay(); }); });
}

TFormGraphiques::~TFormGraphiques() = default;

void TFormGraphiques::FormCreate()
{
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setFrameShape(QFrame::NoFrame);
    Chart1->setBackgroundBrush(Qt::white);
    Chart->layout()->setContentsMargins(0, 0, 0, 0);
    Chart->setBackgroundBrush(Qt::white);
    Chart->setBackgroundRoundness(0);
    Chart->setMargins(QMargins(40, 6, 40, 6));
    // The legend names the best point and the mean, trend and moving average lines.
    Chart->legend()->setAlignment(Qt::AlignBottom);
    Chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    Chart->legend()->hide();
    // Axis numbers use the default locale's separators, like the rest of the dialog.
    Chart->setLocalizeNumbers(true);
    Chart->setLocale(QLocale());
    QFont titleFont = Chart->titleFont();
    titleFont.setPointSize(11);
    titleFont.setBold(true);
    Chart->setTitleFont(titleFont);

    QFont axisTitle = font();
    axisTitle.setBold(true);
    // A date axis of Qt Charts spaces its ticks evenly, whatever the calendar: the ticks are
    // categories of a value axis, ending on round months or years.
    AxisDates = new QCategoryAxis;
    AxisDates->setObjectName(QStringLiteral("AxisDates"));
    AxisDates->setTitleText(QStringLiteral("DATES DES SESSIONS"));
    AxisDates->setTitleFont(axisTitle);
    // Each date label is centred on its tick value rather than between two ticks.
    AxisDates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    AxisScores = new QValueAxis;
    AxisScores->setObjectName(QStringLiteral("AxisScores"));
    AxisScores->setTitleText(m_kind == TChartKind::Groupes ? QStringLiteral("MEILLEUR GROUPEMENT (MOA)")
                                                           : QStringLiteral("SCORES DES SESSIONS"));
    AxisScores->setTitleFont(axisTitle);
    // Up to six significant digits on the score axis, enough for steps such as 0.05 without
    // trailing zeros.
    AxisScores->setLabelFormat(QStringLiteral("%.6g"));
    Chart->addAxis(AxisDates, Qt::AlignBottom);
    Chart->addAxis(AxisScores, Qt::AlignLeft);

    // The shadow goes in first so that the line is drawn over it.
    m_shadow = new QLineSeries;
    m_shadow->setObjectName(QStringLiteral("Chart1LineSeriesShadow"));
    m_shadow->setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 2));
    Chart1LineSeries = new QLineSeries;
    Chart1LineSeries->setObjectName(QStringLiteral("Chart1LineSeries"));
    Chart1LineSeries->setPen(QPen(QColor(0x00, 0x80, 0x80), 2));
    Chart1LineSeries->setPointsVisible(true);
    Chart1LineSeries->setMarkerSize(6);
    MeanSeries = new QLineSeries;
    MeanSeries->setObjectName(QStringLiteral("Chart1MeanSeries"));
    MeanSeries->setPen(QPen(QColor(0xD0, 0x60, 0x00), 2, Qt::DashLine));
    TrendSeries = new QLineSeries;
    TrendSeries->setObjectName(QStringLiteral("Chart1TrendSeries"));
    // Two pixels: a thinner line between two rows of pixels fades into what it crosses.
    TrendSeries->setPen(QPen(QColor(0x80, 0x20, 0x80), 2));
    MovingSeries = new QLineSeries;
    MovingSeries->setObjectName(QStringLiteral("Chart1MovingSeries"));
    MovingSeries->setPen(QPen(QColor(0x20, 0x60, 0xC0), 2, Qt::DashDotLine));
    // The best point: a star over its round marker.
    BestSeries = new QScatterSeries;
    BestSeries->setObjectName(QStringLiteral("Chart1BestSeries"));
    BestSeries->setMarkerShape(QScatterSeries::MarkerShapeStar);
    BestSeries->setMarkerSize(22);
    BestSeries->setColor(QColor(0xF0, 0xB0, 0x00));
    BestSeries->setBorderColor(QColor(0x80, 0x50, 0x00));
    // Series are drawn in the order they are added, so the shadow lies under the main line and the
    // best-point star over everything else.
    for (QXYSeries *series : std::initializer_list<QXYSeries *>{m_shadow, Chart1LineSeries, MeanSeries, TrendSeries,
                                                                MovingSeries, BestSeries}) {
        Chart->addSeries(series);
        series->attachAxis(AxisDates);
        series->attachAxis(AxisScores);
    }
    // The legend lists only the guides and the best point; the raw line and its shadow have no
    // entry.
    for (QLineSeries *series : {m_shadow, Chart1LineSeries})
        for (QLegendMarker *marker : Chart->legend()->markers(series))
            marker->setVisible(false);
    // What the chart says when it has no point, in the middle of the plot.
    m_emptyItem = new QGraphicsSimpleTextItem(Chart);
    QFont emptyFont = font();
    emptyFont.setPointSizeF(emptyFont.pointSizeF() + 2);
    m_emptyItem->setFont(emptyFont);
    m_emptyItem->setBrush(QColor(0x50, 0x50, 0x50));
    m_emptyItem->setZValue(kMarkZ);
    m_emptyItem->hide();
    // Dynamic ticks fall on multiples of the interval counted from 0. The interval starts at 1 and
    // ApplyRanges replaces it with a round step.
    AxisScores->setTickAnchor(0);
    AxisScores->setTickInterval(1);
    AxisScores->setTickType(QValueAxis::TicksDynamic);

    // The proportional state is cached, because ApplyRanges reads m_proportional and not the box.
    m_proportional = CheckBoxProportionnel->isChecked();
}

void TFormGraphiques::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        GuardHandler([this] { FormShow(); });
}

// The signals are blocked so that resetting the period and the label style does not trigger one
// Refresh per change. A stored period outside the list leaves the current year selected.
// FillFilters blocks its own lists, so exactly one Refresh runs at the end.
void TFormGraphiques::FormShow()
{
    ButtonClose->setFocus();
    {
        const QSignalBlocker period(ComboBoxPeriode);
        const QSignalBlocker label(ComboBoxEtiquette);
        ComboBoxPeriode->setCurrentIndex(int(TPeriod::AnneeEnCours));
        if (m_periodeAffichee >= 0 && m_periodeAffichee < ComboBoxPeriode->count())
            ComboBoxPeriode->setCurrentIndex(m_periodeAffichee);
        ComboBoxEtiquette->setCurrentIndex(0);
        m_markStyle = TMarkStyle::LabelValue;
    }
    FillFilters();
    Refresh();
}

namespace {
std::optional<qint32> ChosenId(const QComboBox *combo)
{
    // "Toutes" has no data, so its QVariant is invalid and the filter is absent; any other item
    // gives the id it was added with.
    const QVariant id = combo->currentData();
    if (!id.isValid())
        return std::nullopt;
    return id.toInt();
}

// Fills a filter list after its "Toutes" and selects `wanted` when it is there, else "Toutes".
void FillChoices(QComboBox *combo, const std::vector<TChartChoice> &choices, std::optional<qint32> wanted)
{
    // The blocker stops each removal and addition from rebuilding the chart; the caller refreshes
    // once.
    const QSignalBlocker blocker(combo);
    while (combo->count() > 1)
        combo->removeItem(1);
    for (const TChartChoice &c : choices)
        combo->addItem(c.Name, c.Id);
    // A wanted id that is absent or not among the choices selects "Toutes": findData gives -1, and
    // std::max turns it into index 0.
    const int at = wanted ? combo->findData(*wanted) : -1;
    combo->setCurrentIndex(std::max(0, at));
}
} // namespace

std::optional<qint32> TFormGraphiques::IdEpreuve() const
{
    return ChosenId(ComboBoxEpreuve);
}

std::optional<qint32> TFormGraphiques::IdStand() const
{
    return ChosenId(ComboBoxStand);
}

std::optional<qint32> TFormGraphiques::IdMunition() const
{
    // The load filter applies only to the group chart; in the score chart its list is hidden and
    // ignored.
    return m_kind == TChartKind::Groupes ? ChosenId(ComboBoxMunition) : std::nullopt;
}

void TFormGraphiques::FillFilters()
{
    std::vector<TChartChoice> epreuves, stands, munitions;
    std::optional<qint32> munition;
    // Without a connected data module every list keeps only "Toutes".
    if (DataModule1 && DataModule1->Connected()) {
        using ChartSessions::TColumn;
        epreuves = ChartSessions::Choices(*DataModule1, m_kind, TColumn::Epreuve, m_idArme);
        stands = ChartSessions::Choices(*DataModule1, m_kind, TColumn::Stand, m_idArme);
        if (m_kind == TChartKind::Groupes) {
            munitions = ChartSessions::Choices(*DataModule1, m_kind, TColumn::Munition, m_idArme);
            // Groups compare best with one load: the one shot last.
            munition = ChartSessions::LatestGroupedMunition(*DataModule1, m_idArme);
        }
    }
    // The starting choices are kept only if they are among the new choices. In the score chart the
    // load list gets no choices, so it is reset to "Toutes".
    FillChoices(ComboBoxEpreuve, epreuves, m_startEpreuve);
    FillChoices(ComboBoxStand, stands, m_startStand);
    FillChoices(ComboBoxMunition, munitions, munition);
}

void TFormGraphiques::ComboBoxPeriodeChange()
{
    Refresh();
}

void TFormGraphiques::ComboBoxFiltreChange()
{
    Refresh();
}

void TFormGraphiques::ComboBoxEtiquetteChange()
{
    // The items are listed in the order of the TMarkStyle values, so the index is the style
    // itself; the clamp keeps an index of -1 or a larger one inside the enumeration.
    m_markStyle = TMarkStyle(std::clamp(ComboBoxEtiquette->currentIndex(), 0, int(TMarkStyle::None)));
    Refresh();
}

void TFormGraphiques::CheckBoxProportionnelClick()
{
    // The proportional mode changes the ranges, so the chart is rebuilt, not just its guides.
    m_proportional = CheckBoxProportionnel->isChecked();
    Refresh();
}

void TFormGraphiques::CheckBoxMoyenneClick()
{
    // A guide only shows or hides its series; the ranges already leave room for the trend line, so
    // nothing else moves.
    ApplyGuides();
}

void TFormGraphiques::CheckBoxTendanceClick()
{
    ApplyGuides();
}

void TFormGraphiques::CheckBoxMoyenneGlissanteClick()
{
    ApplyGuides();
}

void TFormGraphiques::SpinBoxGlissanteChange()
{
    SpinBoxGlissante->setSuffix(SpinBoxGlissante->value() == 1 ? QStringLiteral(" session")
                                                               : QStringLiteral(" sessions"));
    ApplyGuides();
}

void TFormGraphiques::ActionShowGraphGroupesExecute()
{
    // The group chart has no such action; the check also covers a trigger reaching this handler.
    if (m_kind != TChartKind::Scores)
        return;
    // Parented to this window: a window opened from a modal one must be above it.
    TFormGraphiques form(this, TChartKind::Groupes);
    form.SetIdArme(m_idArme);
    form.SetTitreSession(m_titreSession);
    form.SetPeriodeAffichee(ComboBoxPeriode->currentIndex());
    form.SetPhotosGraphiques(m_photosGraphiques);
    form.SetFiltres(IdEpreuve(), IdStand());
    form.exec();
}

QString TFormGraphiques::ValueText(double value) const
{
    // Scores as stored; angles to the hundredth, as the session's information shows them.
    return m_kind == TChartKind::Groupes ? FormatFloat(QStringLiteral("0.00"), value)
                                         : QLocale().toString(value, 'g', 9);
}

QString TFormGraphiques::UnitSuffix() const
{
    return m_kind == TChartKind::Groupes ? QStringLiteral(" MOA") : QString();
}

void TFormGraphiques::ClearMarks()
{
    // The marks are child items of Chart, and deleting them takes them off the chart as well.
    qDeleteAll(m_marks);
    m_marks.clear();
}

void TFormGraphiques::Refresh()
{
    // Everything tied to the previous point list goes, because the later steps index these lists
    // with the indices of m_points.
    Chart1LineSeries->clear();
    m_shadow->clear();
    ClearMarks();
    m_points.clear();
    m_labels.clear();
    m_dates.clear();
    m_anchors.clear();
    m_titleLines.clear();

    const bool groupes = m_kind == TChartKind::Groupes;
    // The clamp keeps the combo index within the defined periods; -1 becomes the first one.
    const TPeriod period = TPeriod(std::clamp(ComboBoxPeriode->currentIndex(), 0, int(TPeriod::Tout)));
    const TPeriodRange range = PeriodRange(period, Clock::Today());

    // The second line names every filter that narrows the chart: the exported picture says what it shows.
    QString second = QStringLiteral("période : ") + ComboBoxPeriode->currentText();
    // Only lists set to something other than "Toutes" (index 0) are named, each as " · what :
    // choice" after the period.
    const auto named = [&second](const QComboBox *combo, const QString &what) {
        if (combo->currentIndex() > 0)
            second += QStringLiteral(" · ") + what + QStringLiteral(" : ") + combo->currentText();
    };
    if (groupes)
        named(ComboBoxMunition, QStringLiteral("munition"));
    named(ComboBoxEpreuve, QStringLiteral("épreuve"));
    named(ComboBoxStand, QStringLiteral("stand"));
    m_titleLines << (groupes ? QStringLiteral("Graphique des groupements : ")
                             : QStringLiteral("Graphique des scores : ")) +
                        m_titreSession
                 << second;
    // The title is rich text: each line centred, the weapon's text kept as text.
    Chart->setTitle(QStringLiteral("<div align=\"center\">") + m_titleLines.at(0).toHtmlEscaped() +
                    QStringLiteral("<br>") + m_titleLines.at(1).toHtmlEscaped() + QStringLiteral("</div>"));

    bool tableMissing = false;
    if (DataModule1 && DataModule1->Connected()) {
        // A missing group table only changes the message shown when there are no points.
        tableMissing = groupes && !Groups::Available(*DataModule1);
        TChartFilter filter;
        filter.IdArme = m_idArme;
        filter.First = range.First;
        filter.Last = range.Last;
        filter.IdEpreuve = IdEpreuve();
        filter.IdStand = IdStand();
        filter.IdMunition = IdMunition();
        // The sessions are appended in the order Read returns them. m_anchors is later searched
        // with lower_bound on x, and the guides run from the first point to the last, so that
        // order must be by date.
        for (const TChartSession &s : ChartSessions::Read(*DataModule1, m_kind, filter)) {
            m_points << QPointF(DateMs(s.Date), s.Value);
            m_labels << ChartDateLabel(s.Date);
            m_dates << s.Date;
        }
    }
    Chart1LineSeries->append(m_points);

    // A message is set only when there are no points. A missing group table takes precedence over
    // the group message, which in turn is used only for the group chart.
    if (!m_points.isEmpty())
        m_emptyMessage.clear();
    else if (tableMissing)
        m_emptyMessage = QStringLiteral("Ce carnet ne contient pas la table des groupements : elle n'a pas pu y être "
                                        "créée à son ouverture (carnet en lecture seule ?).\nOuvrez-le en écriture "
                                        "pour y enregistrer les groupements de vos sessions.");
    else if (groupes)
        m_emptyMessage = QStringLiteral("Aucune session avec un groupement pour cette arme, cette période, cette "
                                        "munition,\ncette épreuve et ce stand.\nChoisissez une autre période ou "
                                        "« Toutes » dans une liste, ou saisissez\nles groupements dans l'édition "
                                        "des sessions.");
    else
        m_emptyMessage = QStringLiteral("Aucune session avec un score pour cette arme, cette période, cette épreuve "
                                        "et ce stand.\nChoisissez une autre période, ou « Toutes » dans les listes "
                                        "Épreuve et Stand.");
    m_emptyItem->setText(m_emptyMessage);
    m_emptyItem->setVisible(!m_emptyMessage.isEmpty());
    // The statistics line is part of PanelGraphique, so the PNG export carries it.
    LabelStatistiques->setText(StatisticsLine());

    if (m_markStyle != TMarkStyle::None) {
        QFont markFont = font();
        // The marks use the dialog's font one point smaller, with 7 points as the floor: 9 gives
        // 8, and 7.5 gives 7.
        markFont.setPointSizeF(std::max(7.0, markFont.pointSizeF() - 1));
        for (int i = 0; i < m_points.size(); ++i)
            m_marks << new TChartMark(ChartMarkText(m_markStyle, m_labels.at(i), ValueText(m_points.at(i).y())),
                                      markFont, Chart);
    }

    // The order is worked out once per rebuild; each layout pass in UpdateOverlay walks it again.
    m_markOrder = MarkOrder(m_points);

    // ComputeRanges fills m_ranges, which ApplyRanges reads. UpdateOverlay needs the axes already
    // set before it maps points to pixels.
    ComputeRanges();
    ApplyRanges();
    ApplyGuides();
    UpdateOverlay();
}

QString TFormGraphiques::StatisticsLine() const
{
    // For scores the highest value is best, and for groups the lowest.
    const TChartStats stats = ChartStatistics(m_points, m_kind == TChartKind::Scores);
    // The unit is trimmed, so the group chart passes "MOA" without the leading space it carries
    // elsewhere.
    return StatisticsText(stats, m_kind == TChartKind::Groupes ? QStringLiteral("0.00") : QStringLiteral("0.##"),
                          UnitSuffix().trimmed());
}

void TFormGraphiques::ComputeRanges()
{
    // Without points the dates follow the chosen period. A period whose first year is before 1901
    // starts one month back instead, and the period ends at today at the latest. The day after the
    // last day is included, and the scores run from 0 to 10.
    if (m_points.isEmpty()) {
        const TPeriodRange range =
            PeriodRange(TPeriod(std::clamp(ComboBoxPeriode->currentIndex(), 0, 5)), Clock::Today());
        const QDate today = Clock::Today();
        const QDate first = range.First.year() < 1901 ? MonthsBack(today, 1) : range.First;
        const QDate last = range.Last > today ? today : range.Last;
        // The four values are X0, X1, Y0 and Y1. The date bounds used for rounding are set equal
        // to X0 and X1.
        m_ranges = {DateMs(first), DateMs(last.addDays(1)), 0, 10};
        m_ranges.DateX0 = m_ranges.X0;
        m_ranges.DateX1 = m_ranges.X1;
        return;
    }
    // The bounding box of all the points, starting from the first one so that no sentinel value is
    // needed.
    double x0 = m_points.first().x(), x1 = x0, y0 = m_points.first().y(), y1 = y0;
    for (const QPointF &p : m_points) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    // The trend line may leave the scores' span at its ends: the scale holds it whether it is
    // shown or not, so that ticking the box does not move the chart.
    if (const std::optional<TTrend> trend = LeastSquares(m_points)) {
        for (const double y : {trend->At(x0), trend->At(x1)}) {
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    // Room at both ends for the marks of the first and last sessions.
    const double xPad = std::max((x1 - x0) * 0.05, kMsPerDay);
    // Fifteen percent of the score span, so that marks fit above and below. When all values are
    // equal, 10% of the value is used instead, but at least 1: scores all at 92 give 82.8..101.2,
    // and all at 0 give -1..1.
    const double yPad = y1 > y0 ? (y1 - y0) * 0.15 : std::max(1.0, std::abs(y0) * 0.1);
    m_ranges = {x0 - xPad, x1 + xPad, y0 - yPad, y1 + yPad};
    // Round dates leave room enough by themselves: a day keeps a session off the axis' ends.
    m_ranges.DateX0 = x0 - kMsPerDay;
    m_ranges.DateX1 = x1 + kMsPerDay;
    // An angle is never negative.
    if (m_kind == TChartKind::Groupes)
        m_ranges.Y0 = std::max(0.0, m_ranges.Y0);
}

void TFormGraphiques::ApplyRanges()
{
    // A working copy: the rounding below changes r and never the data span kept in m_ranges.
    TRanges r = m_ranges;
    const QRectF plot = Chart->plotArea();
    // One score tick per 40 pixels of height, between 2 and 10, so 400 pixels give 10 and 100 give
    // 2. One date tick per 95 pixels of width, between 1 and 12. Before the first layout the plot
    // is empty, and 6 and 8 are used instead.
    const int maxTicks = plot.height() > 1 ? std::clamp(int(plot.height() / kTickSpacing), 2, 10) : 6;
    const int maxDateTicks = plot.width() > 1 ? std::clamp(int(plot.width() / kDateTickSpacing), 1, 12) : 8;
    double step = 0;
    if (m_proportional && plot.width() > 1 && plot.height() > 1) {
        // One day on the date axis takes as many pixels as one point on the score axis.
        const double xDays = (r.X1 - r.X0) / kMsPerDay;
        // The larger of the days per pixel and the points per pixel makes both spans fit; then
        // each axis is widened around its centre. In an 800×400 plot holding 40 days and 10
        // points, the scale is max(0.05, 0.025) = 0.05. The scores then span 20 points while the
        // dates keep their 40 days.
        const double scale = std::max(xDays / plot.width(), (r.Y1 - r.Y0) / plot.height());
        const double xc = (r.X0 + r.X1) / 2;
        const double yc = (r.Y0 + r.Y1) / 2;
        const double xHalf = scale * plot.width() / 2 * kMsPerDay;
        const double yHalf = scale * plot.height() / 2;
        r = {xc - xHalf, xc + xHalf, yc - yHalf, yc + yHalf};
        // In this mode the date axis is not rounded to whole months or years; ApplyDateTicks still
        // puts its ticks on round dates within it.
        step = NiceTickStep(r.Y1 - r.Y0, maxTicks);
    } else if (!m_proportional) {
        // The score axis starts and ends on a tick; widening adds at most two steps.
        step = NiceTickStep(r.Y1 - r.Y0, std::max(1, maxTicks - 2));
        const QPointF ends = RangeOnSteps(r.Y0, r.Y1, step);
        r.Y0 = ends.x();
        r.Y1 = ends.y();
        // So does the date axis, on round months or years.
        QDate last = MsDay(r.DateX1);
        if (DateMs(last) < r.DateX1)
            last = last.addDays(1);
        const TDateStep dateStep = DateTickStep(MsDay(r.DateX0), last, maxDateTicks);
        r.X0 = DateMs(DateTickFloor(MsDay(r.DateX0), dateStep));
        r.X1 = DateMs(DateTickCeil(last, dateStep));
    } else {
        // Proportional mode before the first layout keeps the computed ranges unrounded; the next
        // plotAreaChanged brings the real size.
        step = NiceTickStep(r.Y1 - r.Y0, maxTicks); // not laid out yet
    }
    // The tolerance is relative, 1e-9 of the value and never below 1e-9. Rounding noise between
    // layout passes then does not set an axis again.
    const auto differs = [](double a, double b) { return std::abs(a - b) > 1e-9 * std::max(1.0, std::abs(a)); };
    if (differs(AxisDates->min(), r.X0) || differs(AxisDates->max(), r.X1))
        AxisDates->setRange(r.X0, r.X1);
    ApplyDateTicks(r.X0, r.X1, maxDateTicks);
    // Round ticks whatever the range: 1, 2 or 5 times a power of ten, on its multiples. A larger
    // step goes in before the range and a smaller one after, or the axis would lay out
    // thousands of ticks in between.
    const bool larger = step > AxisScores->tickInterval();
    if (larger)
        AxisScores->setTickInterval(step);
    if (differs(AxisScores->min(), r.Y0) || differs(AxisScores->max(), r.Y1))
        AxisScores->setRange(r.Y0, r.Y1);
    if (!larger && differs(AxisScores->tickInterval(), step))
        AxisScores->setTickInterval(step);
}

// The first tick date is the first whole day that starts at or after x0. The last is the day that
// contains x1.
void TFormGraphiques::ApplyDateTicks(double x0, double x1, int maxTicks)
{
    QDate first = MsDay(x0);
    if (DateMs(first) < x0)
        first = first.addDays(1);
    const QDate last = MsDay(x1);
    const TDateStep step = DateTickStep(first, last, maxTicks);
    const QList<QDate> ticks = DateTicks(first, last, step);
    QStringList labels;
    for (const QDate &tick : ticks)
        labels << DateTickLabel(tick, step);
    // Only when they change: new categories lay the chart out again.
    if (ticks == m_tickDates && labels == AxisDates->categoriesLabels() && std::abs(AxisDates->startValue() - x0) < 1)
        return;
    m_tickDates = ticks;
    // All old categories are removed before the new start value and the ascending tick dates go
    // in. Each category ends at its date, where its label sits.
    for (const QString &label : AxisDates->categoriesLabels())
        AxisDates->remove(label);
    AxisDates->setStartValue(x0);
    for (int i = 0; i < ticks.size(); ++i)
        AxisDates->append(labels.at(i), DateMs(ticks.at(i)));
}

// The date labels currently on the axis, in axis order.
QStringList TFormGraphiques::TickLabels() const
{
    return AxisDates->categoriesLabels();
}

void TFormGraphiques::ApplyGuides()
{
    // Every guide is rebuilt from m_points. The legend texts double as flags: an empty one means
    // that guide has nothing to show.
    MeanSeries->clear();
    TrendSeries->clear();
    MovingSeries->clear();
    BestSeries->clear();
    m_meanLegend.clear();
    m_trendLegend.clear();
    m_movingLegend.clear();
    m_bestLegend.clear();
    const QString unit = UnitSuffix();
    if (!m_points.isEmpty()) {
        // The mean and trend lines run from the first session to the last, since the points are in
        // date order.
        const double x0 = m_points.first().x(), x1 = m_points.last().x();
        const double mean = MeanY(m_points);
        MeanSeries->append({QPointF(x0, mean), QPointF(x1, mean)});
        m_meanLegend = QStringLiteral("Moyenne : ") + FormatFloat(QStringLiteral("0.##"), mean) + unit;
        if (const std::optional<TTrend> trend = LeastSquares(m_points)) {
            TrendSeries->append({QPointF(x0, trend->At(x0)), QPointF(x1, trend->At(x1))});
            // The slope per millisecond times the milliseconds in a mean month gives the change
            // per month.
            const double perMonth = trend->Slope * kMsPerMonth;
            const QString value = FormatFloat(QStringLiteral("0.##"), perMonth);
            m_trendLegend =
                QStringLiteral("Tendance : ") +
                (value.startsWith(QLatin1Char('-')) || value == QLatin1String("0") ? QString() : QStringLiteral("+")) +
                value + unit + QStringLiteral(" par mois");
        }
        const int n = SpinBoxGlissante->value();
        MovingSeries->append(MovingAverage(m_points, n));
        m_movingLegend = QStringLiteral("Moyenne glissante sur ") + QString::number(n) +
                         (n == 1 ? QStringLiteral(" session") : QStringLiteral(" sessions"));
        // The list is not empty here, so BestIndex returns a valid index.
        const int best = BestIndex(m_points, m_kind == TChartKind::Scores);
        BestSeries->append(m_points.at(best));
        m_bestLegend = QStringLiteral("Meilleur : ") + ValueText(m_points.at(best).y()) + unit +
                       QStringLiteral(" le ") + DateToStr(m_dates.at(best));
    }
    MeanSeries->setName(m_meanLegend);
    TrendSeries->setName(m_trendLegend);
    MovingSeries->setName(m_movingLegend);
    BestSeries->setName(m_bestLegend);
    // A guide shows only when its box is ticked and it has content; the trend has none with fewer
    // than two distinct dates.
    const bool mean = CheckBoxMoyenne->isChecked() && !m_meanLegend.isEmpty();
    const bool trend = CheckBoxTendance->isChecked() && !m_trendLegend.isEmpty();
    const bool moving = CheckBoxMoyenneGlissante->isChecked() && !m_movingLegend.isEmpty();
    const bool best = !m_bestLegend.isEmpty();
    MeanSeries->setVisible(mean);
    TrendSeries->setVisible(trend);
    MovingSeries->setVisible(moving);
    BestSeries->setVisible(best);
    const std::pair<QXYSeries *, bool> shown[] = {
        {MeanSeries, mean}, {TrendSeries, trend}, {MovingSeries, moving}, {BestSeries, best}};
    for (const auto &[series, on] : shown)
        for (QLegendMarker *marker : Chart->legend()->markers(series))
            marker->setVisible(on);
    // The best point's label is in the legend: it shows whenever there is a point.
    Chart->legend()->setVisible(mean || trend || moving || best);
}

void TFormGraphiques::UpdateOverlay()
{
    // ApplyRanges below can change the plot area, which would call this method again while it is
    // running; the flag makes that nested call return at once.
    if (m_placing)
        return;
    m_placing = true;
    // The ranges and ticks depend on the plot's pixel size, so they are refitted before any point
    // is mapped.
    ApplyRanges(); // the plot area changed: equal scales, ticks for the new height
    const QRectF plot = Chart->plotArea();
    const QRectF message = m_emptyItem->boundingRect();
    // The empty-chart message is centred on the plot at each layout, whether or not it is visible.
    m_emptyItem->setPos(plot.center() - message.center());
    m_anchors.clear();
    // When the plot has no size or there are no points, m_anchors stays empty and the tool tips
    // find nothing.
    if (plot.width() < 1 || plot.height() < 1 || m_points.isEmpty()) {
        m_placing = false;
        return;
    }

    QList<QPointF> shadow;
    shadow.reserve(m_points.size());
    m_anchors.reserve(m_points.size());
    for (const QPointF &p : m_points) {
        const QPointF at = Chart->mapToPosition(p, Chart1LineSeries);
        m_anchors << at;
        // The shadow is each point's pixel shifted 5 pixels right and down, then mapped back to
        // values. It is recomputed at each layout because the value of a pixel changes with the
        // scale.
        shadow << Chart->mapToValue(at + QPointF(kShadowOffset, kShadowOffset), Chart1LineSeries);
    }
    m_shadow->replace(shadow);

    // Each mark goes above its point when there is room, else below, else one row further out.
    // Marks claim their room in MarkOrder and cover neither another mark nor another point, so a
    // dense line keeps its marks above and below it, as many as the width holds. The newest, the
    // best and the worst always get one (over points, then over marks, if they must).
    // Inside the plot: around it are the score and date labels.
    QList<QRectF> placed;
    // All marks are hidden first; a mark that finds no room in this pass stays hidden.
    for (TChartMark *mark : m_marks)
        mark->setVisible(false);
    for (int k = 0; k < m_markOrder.size() && !m_marks.isEmpty(); ++k) {
        const int i = m_markOrder.at(k);
        // The first three entries of MarkOrder are always shown. When the newest, best and worst
        // points coincide, the next points in the order fill those places.
        const bool kept = k < 3;
        TChartMark *mark = m_marks.at(i);
        const QPointF anchor = m_anchors.at(i);
        const QSizeF size = mark->BoxSize();
        // The box is centred on its point, then kept 2 pixels inside the plot's sides. In a plot
        // spanning x = 50..850, a 60-pixel box for a point at x = 20 starts at 52. A box wider
        // than the plot starts at the plot's left edge plus 2.
        const qreal left = std::clamp(anchor.x() - size.width() / 2, plot.left() + 2,
                                      std::max(plot.left() + 2, plot.right() - size.width() - 2));
        QList<QRectF> candidates;
        for (int level = 0; level < 4; ++level) {
            // Eight candidates, alternating above and below, on four levels each one box height
            // plus 3 pixels further out. With an 18-pixel box, the tops above the point sit 28,
            // 49, 70 and 91 pixels higher.
            const qreal step = level * (size.height() + 3);
            candidates << QRectF(QPointF(left, anchor.y() - kMarkGap - size.height() - step), size)
                       << QRectF(QPointF(left, anchor.y() + kMarkGap + step), size);
        }
        // Only the vertical edges are tested; the horizontal position is already clamped inside
        // the plot.
        const auto fits = [&plot](const QRectF &box) {
            return box.top() >= plot.top() && box.bottom() <= plot.bottom();
        };
        const auto isFree = [&placed](const QRectF &box) {
            // Placed marks are grown by 2 pixels, so two marks never touch.
            return std::none_of(placed.begin(), placed.end(),
                                [&box](const QRectF &other) { return other.adjusted(-2, -2, 2, 2).intersects(box); });
        };
        // The box, grown by the point radius, must contain no point but its own. lower_bound skips
        // to the first point at or after the box's left edge, and the walk stops past its right
        // edge, which needs m_anchors sorted by x.
        const auto clearOfPoints = [this, i](const QRectF &box) {
            const QRectF covered = box.adjusted(-kPointRadius, -kPointRadius, kPointRadius, kPointRadius);
            // The points run left to right with the dates.
            auto p = std::lower_bound(m_anchors.begin(), m_anchors.end(), covered.left(),
                                      [](const QPointF &a, qreal x) { return a.x() < x; });
            for (; p != m_anchors.end() && p->x() <= covered.right(); ++p)
                if (int(p - m_anchors.begin()) != i && covered.contains(*p))
                    return false;
            return true;
        };
        auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const QRectF &box) { return fits(box) && isFree(box) && clearOfPoints(box); });
        // A kept mark falls back step by step: first dropping the point test, then the mark test,
        // and finally taking the first candidate (above, nearest), clamped below.
        if (chosen == candidates.end()) {
            // A mark that is not kept and has no free candidate stays hidden.
            if (!kept)
                continue;
            chosen = std::find_if(candidates.begin(), candidates.end(),
                                  [&](const QRectF &box) { return fits(box) && isFree(box); });
            if (chosen == candidates.end())
                chosen = std::find_if(candidates.begin(), candidates.end(), fits);
        }
        QRectF box = chosen != candidates.end() ? *chosen : candidates.first();
        // A plot lower than a mark: from its top.
        box.moveTop(std::clamp(box.top(), plot.top(), std::max(plot.top(), plot.bottom() - size.height())));
        mark->Place(anchor, box);
        mark->setVisible(true);
        // This box now blocks later marks in the order, so earlier entries get the better places.
        placed << box;
    }
    m_placing = false;
}

QString TFormGraphiques::PointToolTip(const QPointF &chartPos) const
{
    int nearest = -1;
    // Squared distances are compared, so a point answers within 8 pixels, a squared distance of
    // 64, with no square root taken.
    qreal best = kHoverRadius * kHoverRadius;
    for (int i = 0; i < m_anchors.size(); ++i) {
        const QPointF d = m_anchors.at(i) - chartPos;
        const qreal dist = QPointF::dotProduct(d, d);
        // On a tie the later session wins: it is drawn on top.
        if (dist <= best) {
            best = dist;
            nearest = i;
        }
    }
    // Nothing within 8 pixels gives an empty text, and eventFilter then hides the tool tip.
    if (nearest < 0)
        return {};
    return DateToStr(m_dates.at(nearest)) + QStringLiteral(" : ") + ValueText(m_points.at(nearest).y()) + UnitSuffix();
}

bool TFormGraphiques::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Chart1->viewport() && event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        // The viewport position goes through scene coordinates into the chart's own, the same
        // space as the positions mapToPosition gives in m_anchors.
        const QPointF chartPos = Chart->mapFromScene(Chart1->mapToScene(move->position().toPoint()));
        const QString text = PointToolTip(chartPos);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(move->globalPosition().toPoint(), text, Chart1->viewport());
    }
    // The move is never consumed, so the chart view still gets it.
    return QDialog::eventFilter(watched, event);
}

QStringList TFormGraphiques::MarkTexts() const
{
    // The visible marks' texts in point order, which is not the order in which they were placed.
    QStringList texts;
    for (const TChartMark *mark : m_marks)
        if (mark->isVisible())
            texts << mark->Text();
    return texts;
}

QList<QRectF> TFormGraphiques::MarkRects() const
{
    // The boxes of the visible marks, in chart coordinates and in the same order as MarkTexts.
    QList<QRectF> rects;
    for (const TChartMark *mark : m_marks)
        if (mark->isVisible())
            rects << mark->Box();
    return rects;
}

void TFormGraphiques::ActionExportChartPNGExecute()
{
    // The chart with its statistics line below it.
    ExportWidgetPng(
        PngExportDialog(QStringLiteral("Enregistrer le graphique au format PNG"), m_photosGraphiques,
                        (m_kind == TChartKind::Groupes ? QStringLiteral("Groupements ") : QStringLiteral("Scores ")) +
                            m_titreSession + QStringLiteral(" - période ") + ComboBoxPeriode->currentText()),
        PanelGraphique);
}
