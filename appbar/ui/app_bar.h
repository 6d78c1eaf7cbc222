// A dialog that docks at an edge of the screen as the taskbar does. It carries out what Docking decides.
#pragma once

#include "appbar/core/docking.h"
#include "win/dialog.h"

namespace qarv::appbar {

class CAppBar : public win::Dialog, private Desktop {
protected:
    explicit CAppBar(int templateId);

    // Registers with the shell and takes up the stored place. The size is that of the client area while floating.
    void StartDocking(ByteView storedState, Size floatingClient);

    [[nodiscard]] const BarState& State() const { return docking_.State(); }
    void Toggle(bool BarState::*option);

    // The edge that the bar is at or, during a drag, would be dropped at.
    [[nodiscard]] Edge ShownEdge() const { return shownEdge_.value_or(Edge::Floating); }
    virtual void OnEdgeChanged() = 0;

    [[nodiscard]] HBRUSH Background() const { return background_.get(); }

private:
    ScreenMetrics Metrics() const override;
    TaskbarState Taskbar() const override;
    Box RoomAlong(Edge edge, const Box& room) const override;
    void Reserve(Edge edge, const Box& strip) override;
    bool ClaimAutoHide(Edge edge) override;
    void ReleaseAutoHide() override;
    void ReportAutoHideRefused() override;
    void MoveTo(const Box& place) override;
    void SlideTo(const Box& place) override;
    void SetLayer(Layer layer) override;
    void ShowAsAt(Edge edge) override;

    void HandleShell();
    void HandleAutoHide();
    void HandleDragging();
    void HandleFrame();

    void OnShellNotice(const win::Message& notice);
    void ConcealUnlessWanted();
    [[nodiscard]] LRESULT HitTest(const win::Message& message) const;
    void LimitSize(MINMAXINFO& limits) const;
    void PaintFrame() const;
    [[nodiscard]] bool IsDocked() const { return ShownEdge() != Edge::Floating; }

    win::OwnedBrush background_;
    std::optional<Edge> shownEdge_;
    Docking docking_;
};

}  // namespace qarv::appbar
