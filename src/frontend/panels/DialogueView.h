// The dialogue and objective panels of level scripting, on screen. TaskManager keeps the
// panels' logic (which line shows, how much of it is revealed, when the panel closes); these
// popups draw the newest open ones and pass the player's tap on:
//
// - "Popups/PanelDialogue" (DialogueView): the speaker's portrait and name on their side,
//   the line as far as it is revealed, and a "tap to continue" cue once it is whole. A tap
//   anywhere on it (its button "_btnNext") shows a line still being typed whole, and on a
//   whole line is the panel's click; the map never sees it.
// - "Popups/PanelTask" (TaskView): the objective banner, sliding in and fading out over the
//   panel's animation time.
//
// ScriptPanelViews opens and closes the two popups to match TaskManager once a frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"
#include "platform/ui/TextFit.h"

namespace gw {

class PanelDialogue;
class PanelTask;

class DialogueView : public ui::Popup {
public:
    DialogueView();
    ~DialogueView() override;

    // Shows that dialogue panel (none: nothing).
    void setPanel(std::shared_ptr<PanelDialogue> panel);
    const std::shared_ptr<PanelDialogue>& panel() const { return panel_; }
    // The player tapped the panel: the dialogue's click.
    void onBtnClick();
    // The name of the speaker of a dialogue line ("" when the line names none).
    static std::string speakerName(int textId);
    // Who speaks a line as shown: its name and portrait, the player's chosen hero standing in
    // for the hero the level placed (portrait: the line's picture name, "" for none).
    struct Speaker {
        std::string name, portrait;
    };
    static Speaker speakerOf(int textId, const std::string& portrait);
    // A speaker's name as shown, in the game's language.
    static std::string displayName(const std::string& name);
    // Copies the panel's state into the widgets (every frame; tests call it directly).
    void refresh();

    ui::Button* _btnNext;
    ui::Widget* _left;   // the left speaker's group: portrait and name
    ui::Widget* _right;  // the right speaker's group
    ui::Image* _leftImage;
    ui::Image* _rightImage;
    ui::Text* _leftName;
    ui::Text* _rightName;
    ui::Paragraph* _text;  // the line, as far as it is revealed
    ui::Text* _continue;   // the cue once the line is whole
    std::function<void()> onGone;

protected:
    void tick() override;
    void layout(const ui::Rect& parentRect) override;

private:
    void arrange(const ui::Rect& area);
    std::shared_ptr<PanelDialogue> panel_;
    ui::Image* box_;
    ui::Rect area_;
};

class TaskView : public ui::Popup {
public:
    TaskView();
    ~TaskView() override;

    void setPanel(std::shared_ptr<PanelTask> panel);
    const std::shared_ptr<PanelTask>& panel() const { return panel_; }
    // Copies the panel's text and places the banner for the time since it opened.
    void refresh();

    ui::Paragraph* _miaoShu;  // the objective
    ui::Text* _textLv;
    std::function<void()> onGone;

protected:
    void tick() override;

private:
    std::shared_ptr<PanelTask> panel_;
    ui::Image* band_;
    ui::Image* stripe_;
    double openedAt_ = 0;
};

class ScriptPanelViews {
public:
    ScriptPanelViews() = default;
    ~ScriptPanelViews();
    ScriptPanelViews(const ScriptPanelViews&) = delete;
    ScriptPanelViews& operator=(const ScriptPanelViews&) = delete;

    // Registers "Popups/PanelDialogue" and "Popups/PanelTask".
    void registerPopups(ui::Popups& popups);
    // Opens, re-targets or closes the two popups so they show TaskManager's newest panels.
    void sync(ui::Popups& popups);
    DialogueView* dialogue() const { return dialogue_; }
    TaskView* task() const { return task_; }

private:
    DialogueView* dialogue_ = nullptr;
    TaskView* task_ = nullptr;
};

}  // namespace gw
