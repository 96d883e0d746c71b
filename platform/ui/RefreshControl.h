#pragma once

#include "platform/ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>

namespace platform {

class ActivityIndicator;
class Label;
class ListScrollView;

// What the pull-to-refresh header and the load-more footer share: a band at one edge of a
// table or grid with a status text, an arrow that turns when pulled far enough and a
// spinner while refreshing. Pulling past the band and letting go starts refreshing: the
// band stays open (the content inset grows by its height) and the handler runs; the owner
// calls endRefreshing() once its data is in.
class RefreshControl : public View {
    Q_OBJECT
public:
    enum class State { Idle, Pulling, Refreshing };
    static constexpr qreal kHeight = 60;

    void setRefreshingHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing();
    void endRefreshing();
    QString statusText() const;
    // What the idle status says until the control is first pulled past its band, however
    // often a drag short of that comes and goes; its own texts follow.
    void setFirstIdleText(const QString &text);

protected:
    // `texts`: what the status says when idle, pulled far enough and refreshing.
    RefreshControl(ListScrollView *scrollView, std::function<void()> handler, const QStringList &texts);

    // How far (in points) the content is pulled past the edge this control watches.
    virtual qreal pullDistance() const = 0;
    // Where the band sits now, in the scroll view's own coordinates.
    virtual QRectF bandFrame() const = 0;
    // Opens or closes the band by changing the scroll view's inset at this edge.
    virtual void openBand(bool open) = 0;
    // The content offset at which the open band shows.
    virtual qreal openOffset() const = 0;
    // Whether the arrow points down in the idle state (header) or up (footer).
    virtual bool arrowPointsDownWhenIdle() const = 0;
    // Whether closing the open band puts the content back at its top rather than only
    // inside its new bounds (asked just before the band closes).
    virtual bool closesToTop() const { return false; }
    // Called after each change of state.
    virtual void stateChanged(State previous) {}

    // Places the band's lines of text, each as wide as `width` from `left`: the status, and
    // any line a subclass added under it.
    virtual void placeLines(qreal left, qreal width);

    ListScrollView *scrollView() const { return m_scrollView; }
    Label *statusLabel() const { return m_status; }
    // A further line of text in the band (the header's last update); the arrow and the
    // spinner keep clear of it as of the status.
    void addLine(Label *line);
    // Every text of the band changes here, so that the arrow and the spinner move with it.
    void setLineText(Label *line, const QString &text);
    void setState(State state);
    void place();

    void layoutSubviews() override;
    void drawContent(QPainter &painter) override;

private:
    void scrolled(int event);
    qreal widestLine() const;
    QString textOf(State state) const;

    QPointer<ListScrollView> m_scrollView;
    std::function<void()> m_handler;
    QStringList m_texts;
    State m_state = State::Idle;
    QString m_firstIdleText;
    bool m_pulledOnce = false;
    Label *m_status = nullptr;
    QList<Label *> m_lines;
    ActivityIndicator *m_spinner = nullptr;
    // The centre of the arrow and the spinner, left of the longest line.
    qreal m_indicatorX = 0;
};

} // namespace platform
