// The two panels level scripting opens. The dialogue panel shows a chain of dialogue lines,
// revealing each line one character at a time and moving on when it is clicked; after the
// last line it closes and runs a dialogue-end trigger pass. The objective panel shows the
// current objective, plays its animation and at the animation's end runs a task-target-end
// pass and closes. Both live on after the pass that opened them; TaskManager keeps the open
// ones (the window draws them, headless runs only advance them).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Scheduler.h"

namespace gw {

class PanelDialogue : public std::enable_shared_from_this<PanelDialogue> {
public:
    std::string _leftText, _leftImage;    // shown text and portrait of the left speaker
    std::string _rightText, _rightImage;  // the same for the right speaker
    bool _left = false, _right = false;   // which speaker group is visible
    float _charTime = 0.2f;               // seconds per revealed character
    std::string _taskText;                // the line being shown
    std::vector<std::string> _chars;      // its characters (UTF-8 sequences)
    int _textId = 0;
    size_t _idx = 0;        // characters shown so far
    bool _isStart = false;  // a line is being revealed
    bool Left = false;      // the speaker stands on the left
    bool _closed = false;

    // Shows the dialogue line textId and starts revealing it.
    void setData(int textId);
    // The panel's button: moves on to the next line, or closes after the last one and runs
    // a dialogue-end pass. A line still being revealed is cut short.
    void onBtnClick();
    // Shows the rest of the line at once (a reader's first tap on a line still being revealed).
    void showWholeLine();
    // Every character of the current line is shown.
    bool fullyShown() const { return _idx >= _chars.size(); }
    // The text of the visible speaker.
    const std::string& shownText() const { return Left ? _leftText : _rightText; }
    // Stops the panel without a pass (its level is gone).
    void abandon();

private:
    void scheduleNextChar();
    void revealed();
    Scheduler::Handle _pending = 0;
    int _battleSerial = 0;
};

class PanelTask : public std::enable_shared_from_this<PanelTask> {
public:
    std::string _miaoShu;  // the objective text
    std::string _textLv;   // the level number
    float _aniTime = 0;    // length of the panel's animation
    bool _closed = false;

    // Shows an objective and plays the animation; "" closes the panel at once.
    void setText(const std::string& str);
    // End of the animation: a task-target-end pass, then the panel closes.
    void aniEnd();
    // Stops the panel without a pass (its level is gone).
    void abandon();

private:
    Scheduler::Handle _pending = 0;
    int _battleSerial = 0;
};

}  // namespace gw
