#ifndef QVN_CALCULUS_H
#define QVN_CALCULUS_H

#include <QGraphicsItem>
#include <QList>
#include <QMutex>
#include <QPointF>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

class CalculusDisplay;
class Graph;
class Link;
class QFont;
class QGradient;

// Base of every white-board item: a 32 x 32 value matrix with its logical size,
// up to four argument items fed by Link arrows, the compute protocol with its
// change-counter cache, the error protocol and the item's texts.
//
// Threads: an item made without a dialog is a plain computation node that any
// one thread may create, link, compute and destroy. An item with a dialog is a
// board item of the GUI thread; compute reads only the item's own copies of the
// dialog options, and values reach the dialog on the GUI thread.
// Locks: computeMutex, then the graph's current-matrix mutex, then valueMutex.
class Calculus : public QGraphicsItem
{
public:
    // What the user may send to the result tables, fixed by the constructor.
    enum ReportProfile {
        ScalarProfile,          // complement available, value nature "Graph Value"
        VertexProfile,          // complement available, value nature "Node Value"
        MatrixProfile,          // complement available, never in the tables
        VertexExplorerProfile,  // as VertexProfile, explorer box enabled
        ExplorerProfile,        // complement available, nature boxes free
        ComplementOnlyProfile,  // complement available, dialog defaults otherwise
        NoProfile               // dialog defaults: no complement
    };

    Calculus();
    ~Calculus() override;

    // Board geometry and events.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override = 0;

    // Argument slots: an item states its arity by refusing slots.
    virtual bool setLink1(Link *l) = 0;
    virtual bool setLink2(Link *l) = 0;
    virtual bool setLink3(Link *l) = 0;
    virtual bool setLink4(Link *l) = 0;
    virtual QString getName() const;
    virtual QString formula() = 0;
    virtual bool setLinkTo(Link *l) = 0;
    virtual QVector<QVector<double> > *getZ();
    virtual Link *linkFrom(Calculus *item);
    virtual bool setArg1(Calculus *c) = 0;
    virtual bool setArg2(Calculus *c) = 0;
    virtual bool setArg3(Calculus *c) = 0;
    virtual bool setArg4(Calculus *c) = 0;
    virtual void setParam(int p) = 0;
    virtual int getParam() = 0;
    virtual void setMin(bool);
    virtual void setMax(bool);
    virtual void setOptFactor(double);
    virtual int getObj();
    virtual QString specificInformationToSave();

    // Slot k (1 to 4) through the virtual setters; false for any other k.
    bool setLinkSlot(int k, Link *l);
    bool setArgSlot(int k, Calculus *c);
    Calculus *getArg(int k) const;
    Link *getLink(int k) const;
    bool isLinked(int k) const;
    const QList<Link *> &getLinksTo() const { return linksTo; }
    // Which terms of this item's value, a column of count terms, the items
    // it feeds read, into read[0..count-1]: false when one of them may read
    // any term, or it feeds none (its own value is then what is looked at).
    bool onlyTermsRead(int count, bool *read) const;
    // As a reader of argument, a column of count terms: the one term read,
    // or -1 when any may be.
    virtual int termRead(const Calculus *argument, int count) const;
    const QVector<Calculus *> &getVariadicArgs() const { return variadicArgs; }
    const QVector<Link *> &getVariadicLinks() const { return variadicLinks; }

    void setGraph(Graph *g);
    Graph *getGraph() const { return graph; }
    CalculusDisplay *getCalculusDisplay() const { return calculusDisplay; }
    QString getType() const { return type; }
    int getCalcType() const { return calcType; }
    bool isOnBoard() const { return onBoard; }
    int getPosX() const { return posX; }
    int getPosY() const { return posY; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    // Compute protocol. An item's value is a function of its arguments and
    // the items that read it (EIGENVALUES read by FIRST alone proves only
    // that one): it computes again when the graph's counter moved, an
    // argument or a reader joined or left it, or an argument computed again
    // since it last did.
    bool compute(bool force);
    // The next computation runs whatever the graph's counter says.
    void forgetValue() { argumentsChanged.store(true, std::memory_order_relaxed); }
    void bestBackup();
    void set_crucial(bool b) { crucial = b; }
    bool isCrucial() const { return crucial; }
    void update_crucial();
    void setUnused(bool b) { unused = b; }
    bool isUnused() const { return unused; }
    bool getError() const { return error; }
    bool getShownError() const { return shownError; }
    void saveTooltip(QString text) { toolTipText = text; }
    // The change counter of the last computation (the cache key).
    int getCachedID() const { return lastID.load(std::memory_order_relaxed); }
    QString getToolTipText() const { return toolTipText; }

    // Value access, each under valueMutex.
    double getValue(int k) const;
    // Whether entry k of getValue() lies inside the value the item holds.
    bool holdsValue(int k) const;
    QVector<double> getFirstCol() const;
    QVector<double> getFirstRow() const;
    // The logical rows x cols block of the value.
    QVector<QVector<double> > getValueMatrix() const;
    int getNbRows() const { return nbRows; }
    int getNbCols() const { return nbCols; }
    QString getSRows() const { return sRows; }
    QString getSCols() const { return sCols; }
    QString getID();

    // Report and complement options: the dialog's boxes on the GUI thread,
    // else the item's stored copies.
    bool inReport() const;
    bool nodInReport() const;
    bool vecInReport() const;
    bool graphInReport() const;
    bool invertGraph() const { return invertGraphFlag; }
    void setInReport(bool b);
    void setNodInReport(bool b);
    void setVecInReport(bool b);
    void setGraphInReport(bool b);
    void setInvertGraph(bool b);
    void applyChanges();

    // Save record and documentation.
    QString getCaractToSave();
    QString textDocumentation() const;
    QString latexDocumentation() const { return latexDoc; }
    QString problemDocument();
    QString algString() const { return QStringLiteral("N/A"); }
    void setGivenName(QString text);
    QString getGivenName() const { return givenName; }
    void updateGivenName();
    void setSaveIndex(int i) { saveIndex = i; }
    int getSaveIndex() const { return saveIndex; }

    // The item on the board.
    void select(bool b);
    bool getSelected() const { return selected; }
    void setSelectable(bool b);
    bool isSelectable() const { return selectable; }
    void toggleSelect();
    void setMousePressPos(QPointF p) { mousePressPos = p; }
    QPointF getMousePressPos() const { return mousePressPos; }
    static Calculus *calculusUnderMouse();
    static void setCalculusUnderMouse(Calculus *c);
    void setZ(double z) { setZValue(z); }
    void toggleDisplay();
    void update_display();
    void display();
    bool removeLink(Link *l);
    static void addVectorCalculus(Calculus *c);
    static void clearVectorCalculus();
    static int vectorCalculusSize();
    // The font of every text drawn on the white board: the boards' font, sized
    // in board units so that a text keeps to its item on any device and zoom.
    static QFont boardFont();

    // Values of the value matrix: read by the items that take this one as argument.
    QVector<QVector<double> > value;
    int nbRows = 0;
    int nbCols = 0;

protected:
    virtual void recompute() = 0;

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &v) override;

    // Runs f on the dialog now on the GUI thread, else queued to it.
    void onDisplay(std::function<void(CalculusDisplay *)> f);
    // Makes the dialog's item name the item's name and shows it in its label.
    void showNameInDisplay();
    // The constructor steps of an item made with a dialog (does nothing when
    // onBoard is false): the dialog from name and textDoc, the report profile,
    // the board settings and, unless showName is false, the name in the dialog.
    void setupBoard(ReportProfile profile, bool showName = true);
    static void applyReportProfile(CalculusDisplay *d, ReportProfile profile);

    // Drawing pieces shared by the kinds. The drawing shows the dialog's copy
    // of the value, that is the best graph's.
    QString shownValueText(bool single) const;
    // Body colours at 1 and 0: selected blue, in error red, else the kind's own.
    void setBodyColours(QGradient &body, const QColor &outer, const QColor &inner) const;
    // Records an outgoing arrow and deselects the item (a producer's answer to setLinkTo).
    bool acceptLinkTo(Link *l);
    void paintGivenName(QPainter *painter, const QColor &outer, const QColor &inner) const;
    void paintReportMark(QPainter *painter) const;
    // The "i" in a white disc whose box starts at (left, -30), when the dialog's complement box is checked.
    void paintComplementMark(QPainter *painter, double left) const;
    // After a new argument: move the graph's counter, recompute, repaint and back up.
    void takeNewArgument();
    // What a failed recompute() leaves: error set, a 0 x 0 value, the message
    // as tool tip (kept as it was when empty) and the size labels "NA".
    void failWith(const QString &message);

    bool unused = false;
    QVector<Link *> variadicLinks;
    QString latexDoc = QStringLiteral("N/A");
    QString textDoc = QStringLiteral("N/A");
    std::atomic<int> lastID{0};
    // The cached value is void: an argument or a reader joined or left the
    // item since its last computation, or the value was forgotten.
    std::atomic<bool> argumentsChanged{false};
    // How many times the item computed; and the sum of its arguments' counts
    // when it last did, which moves whenever one of them computed again.
    std::atomic<quint64> computations{0};
    quint64 argumentsSeen = 0;
    int posX = 100;
    int posY = 100;
    int width = 80;
    int height = 80;
    QString name = QStringLiteral("Missing name!");
    QString givenName;
    CalculusDisplay *calculusDisplay = nullptr;
    Graph *graph = nullptr;
    bool onBoard = false;
    bool selected = false;
    bool selectable = true;
    Calculus *argument1 = nullptr;
    Calculus *argument2 = nullptr;
    Calculus *argument3 = nullptr;
    Calculus *argument4 = nullptr;
    QVector<Calculus *> variadicArgs;
    Link *link1 = nullptr;
    Link *link2 = nullptr;
    Link *link3 = nullptr;
    Link *link4 = nullptr;
    QList<Link *> linksTo;
    bool error = false;
    bool shownError = false;
    bool crucial = false;
    int saveIndex = 0;
    QString type;
    QString toolTipText;
    // The tool tip of the last successful recompute(), and whether the tip
    // now shows a failure: compute() puts the first back before recomputing.
    QString successTip;
    bool tipFromFailure = false;
    QMutex computeMutex;
    mutable QMutex valueMutex;
    bool inReportFlag = false;
    bool nodInReportFlag = false;
    bool vecInReportFlag = false;
    bool graphInReportFlag = false;
    bool invertGraphFlag = false;
    QString ID = QStringLiteral("NA");
    QString sRows = QStringLiteral("NA");
    QString sCols = QStringLiteral("NA");
    QPointF mousePressPos;
    int calcType = 0;

    static QVector<Calculus *> vector_calculus;
    static QMutex c_mutex;
    static Calculus *calculus_under_mouse;

private:
    friend class Link;
    Q_DISABLE_COPY(Calculus)

    quint64 argumentComputations() const;
    // A reader joined or left: what the item shows may change with it.
    void readersChanged() { argumentsChanged.store(true, std::memory_order_relaxed); }
};

#endif
