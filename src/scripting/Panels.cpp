/*
 * Drives the dialogue and objective panels through delayed scheduler calls. Each dialogue call
 * adds one character and schedules the next; a click then loads the following line or closes the
 * panel and runs a trigger pass. The handle of the waiting call is kept in _pending. Callbacks
 * hold weak pointers and do nothing once the panel is closed or the battle serial has changed.
 */
#include "scripting/Panels.h"

#include "battle/GameManager.h"
#include "common/Utils.h"
#include "platform/Audio.h"
#include "scripting/TaskManager.h"
#include "units/UnitSounds.h"

namespace gw {

// ---------------------------------------------------------------- dialogue

void PanelDialogue::setData(int textId) {
    TaskManager& tm = TaskManager::Instance();
    _battleSerial = GameManager::Instance().battleSerial();
    _textId = textId;
    _taskText = tm.getTaskText(textId);
    Left = tm.getPosType(textId) == TaskTypes::DirectionType::Left;
    _chars = Utils::utf8Characters(_taskText);
    _idx = 0;
    _leftText.clear();
    _rightText.clear();
    _left = Left;
    _right = !Left;
    (Left ? _leftImage : _rightImage) = tm.getTextImgName(textId);
    _isStart = true;
    // onBtnClick also comes here for each further line, so a call left from the previous one must
    // go, or two chains would advance _idx together.
    Scheduler::Instance().cancel(_pending);
    _pending = 0;
    scheduleNextChar();
}

void PanelDialogue::scheduleNextChar() {
    // An empty line is complete at once. Otherwise the first character waits _charTime too, so
    // three characters at 0.2 s take about 0.6 s.
    if (_idx >= _chars.size()) {
        revealed();
        return;
    }
    std::weak_ptr<PanelDialogue> weak = weak_from_this();
    _pending = Scheduler::Instance().delayCall(_charTime, [weak] {
        auto self = weak.lock();
        if (!self || self->_closed) return;
        self->_pending = 0;
        if (GameManager::Instance().battleSerial() != self->_battleSerial) return;
        // The index is in range: the size was checked before scheduling, and setData and
        // showWholeLine cancel this call when they change _idx.
        const std::string& ch = self->_chars[self->_idx++];
        (self->Left ? self->_leftText : self->_rightText) += ch;
        if (!ch.empty() && ch != " " && ch != "\n") Audio::Instance().playEffect(sounds::kDialogueBlip);
        self->scheduleNextChar();
    });
}

void PanelDialogue::showWholeLine() {
    if (_closed || fullyShown()) return;
    // Cancelled before _idx reaches the end, since the waiting call would read past _chars.
    Scheduler::Instance().cancel(_pending);
    _pending = 0;
    std::string& shown = Left ? _leftText : _rightText;
    while (_idx < _chars.size()) shown += _chars[_idx++];
    revealed();
}

void PanelDialogue::revealed() {
    if (!TaskManager::Instance().autoAdvance) return;
    // Clicked away as a reader would once the whole line shows (never inside the pass that
    // opened the panel).
    std::weak_ptr<PanelDialogue> weak = weak_from_this();
    // Kept in _pending so that a real click arriving first cancels it and the line is not advanced
    // twice.
    _pending = Scheduler::Instance().delayCall(0, [weak] {
        auto self = weak.lock();
        if (!self || self->_closed) return;
        self->_pending = 0;
        if (GameManager::Instance().battleSerial() != self->_battleSerial) return;
        self->onBtnClick();
    });
}

void PanelDialogue::onBtnClick() {
    if (_closed) return;
    // Keeps the panel alive through closePanel, as _battleSerial is still read afterwards.
    auto self = shared_from_this();
    Scheduler::Instance().cancel(_pending);
    _pending = 0;
    TaskManager& tm = TaskManager::Instance();
    int next = tm.getNextTextId(_textId);
    // Text id 0 ends the chain; any other id reuses this open panel.
    if (next != 0) {
        setData(next);
        return;
    }
    _closed = true;
    _isStart = false;
    tm.closePanel(this);
    GameManager& gm = GameManager::Instance();
    if (gm.battleSerial() != _battleSerial) return;
    // Raised for this one pass only, so that later passes do not take the dialogue as just ended.
    gm.isDialogueEnd = true;
    gm.updateTrigger();
    gm.isDialogueEnd = false;
}

void PanelDialogue::abandon() {
    Scheduler::Instance().cancel(_pending);
    _pending = 0;
    _closed = true;
    _isStart = false;
}

// ---------------------------------------------------------------- objective

void PanelTask::setText(const std::string& str) {
    GameManager& gm = GameManager::Instance();
    _battleSerial = gm.battleSerial();
    // An empty objective closes without a task-target-end pass.
    if (str.empty()) {
        _closed = true;
        TaskManager::Instance().closePanel(this);
        return;
    }
    _miaoShu = str;
    _textLv = std::to_string(gm._currentPlayIdx);
    // The "UI_Task" animation; its end event calls aniEnd.
    std::weak_ptr<PanelTask> weak = weak_from_this();
    _pending = Scheduler::Instance().delayCall(_aniTime, [weak] {
        auto self = weak.lock();
        if (!self || self->_closed) return;
        self->_pending = 0;
        if (GameManager::Instance().battleSerial() != self->_battleSerial) return;
        self->aniEnd();
    });
}

void PanelTask::aniEnd() {
    if (_closed) return;
    auto self = shared_from_this();
    Scheduler::Instance().cancel(_pending);
    _pending = 0;
    // Set before the pass, so that a nested aniEnd returns at once. Unlike the dialogue, this
    // panel leaves TaskManager only after its pass.
    _closed = true;
    GameManager::Instance().taskTargetEndTrigger();
    TaskManager::Instance().closePanel(this);
}

void PanelTask::abandon() {
    Scheduler::Instance().cancel(_pending);
    _pending = 0;
    _closed = true;
}

}  // namespace gw
