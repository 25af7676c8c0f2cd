/*
 * Lets the player pick a hero from a dropdown and puts the choice into GameManager before the
 * level starts. The heroes come from a JSON file read once, with a plain built-in list when it
 * cannot be used. The constructor turns them into parallel lists of names, picture paths and
 * blurbs, which share their index with the dropdown's options. A new selection goes through
 * OnValueChange() into _currentIdx, from which showChoice() redraws the panel and onBtnOK() takes
 * the hero.
 */
#include "frontend/panels/PanelHero.h"

#include <algorithm>

#include "battle/GameManager.h"
#include "platform/I18n.h"
#include "platform/JsonFile.h"
#include "platform/Atlas.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/TextFit.h"
#include "units/GameConfigManager.h"

namespace gw {

namespace {
constexpr Color kBox{0.09f, 0.11f, 0.16f, 1};
constexpr Color kBand{0.11f, 0.15f, 0.22f, 1};
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1};
constexpr Color kPale{0.78f, 0.83f, 0.93f, 1};
constexpr Color kWhite{1, 1, 1, 1};
// loadHeroes() accepts a list of exactly this length and plainHeroes() builds one just as long, so
// heroes() has four entries either way.
constexpr int kHeroCount = 4;

std::vector<HeroEntry> plainHeroes() {
    std::vector<HeroEntry> out;
    out.reserve(kHeroCount);
    for (int i = 0; i < kHeroCount; ++i) out.push_back({"40000" + std::to_string(i + 1), "", ""});
    return out;
}

}  // namespace

std::string PanelHero::heroName(const std::string& id) {
    // The first node with a non-empty name wins. pugixml gives "" for a missing attribute, so such
    // a node is passed over, and with no name at all the id itself is returned.
    for (const pugi::xml_node& e : GameConfigManager::Instance().getConfigById(id))
        if (const char* n = e.attribute("name").as_string(); n && *n) return n;
    return id;
}

std::string PanelHero::heroTitle(const std::string& id) {
    return I18n::Instance().dataText("actor." + id, heroName(id));
}

// The pointer leads into the static list of heroes(), so it stays valid after the call; an unknown
// id gives null.
const HeroEntry* PanelHero::heroById(const std::string& id) {
    for (const HeroEntry& h : heroes())
        if (h.id == id) return &h;
    return nullptr;
}

Loaded<std::vector<HeroEntry>> PanelHero::loadHeroes(const std::string& path) {
    auto file = readJsonFile(path);
    if (!file) return file.error();
    const nlohmann::json& d = file->doc;
    auto bad = [&](const std::string& key, const std::string& what) { return LoadError{path, 0, key, what}; };
    // The order of the tests matters: indexing a const JSON object with a key it lacks is
    // undefined, so contains() has to come before d["heroes"].
    if (!d.is_object() || !d.contains("heroes") || !d["heroes"].is_array())
        return bad("heroes", "expected a list of heroes");
    const auto& list = d["heroes"];
    if (list.size() != kHeroCount) return bad("heroes", "expected " + std::to_string(kHeroCount) + " heroes");
    std::vector<HeroEntry> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "heroes[" + std::to_string(i) + "]";
        const auto& h = list[i];
        if (!h.is_object()) return bad(at, "expected an object");
        HeroEntry e;
        // Only the id is required; a missing portrait or blurb stays "". A value of another type
        // rejects the whole file, with a key such as "heroes[2].blurb".
        for (auto [key, field] : {std::pair{"id", &e.id}, {"portrait", &e.portrait}, {"blurb", &e.blurb}}) {
            if (!h.contains(key)) {
                if (std::string(key) == "id") return bad(at + ".id", "missing");
                continue;
            }
            if (!h[key].is_string()) return bad(at + "." + key, "expected a text");
            *field = h[key].get<std::string>();
        }
        out.push_back(std::move(e));
    }
    return out;
}

const std::vector<HeroEntry>& PanelHero::heroes() {
    // Filled on the first call and kept for the rest of the run, so later changes to the file are
    // not seen. A failed load is logged once, and the plain list stays in use.
    static std::vector<HeroEntry> list = [] {
        auto loaded = loadHeroes(Resources::dataDir() + "/ui/heroes.json");
        if (loaded) return loaded.value();
        Log::error(loaded.error().message());
        return plainHeroes();
    }();
    return list;
}

PanelHero::PanelHero() {
    name = "PanelHero";
    for (const HeroEntry& h : heroes()) {
        showText.push_back(heroTitle(h.id));
        // An empty portrait skips the atlas and still adds "", which keeps the three lists at the
        // same length and index.
        Sprites.push_back(h.portrait.empty() ? "" : Atlas::get("Animation").path(h.portrait));
        blurbs_.push_back(I18n::Instance().dataText("hero." + h.id + ".blurb", h.blurb));
    }
    temoNames = showText;
    sprite_list = Sprites;

    box_ = &add<ui::Image>(kBox);
    box_->raycastTarget = true;
    auto& band = box_->add<ui::Image>(kBand);
    band.name = "band";
    band.anchorMin = {0, 0};
    band.anchorMax = {1, 0};
    band.offsetMin = {0, 0};
    band.offsetMax = {0, 72};
    band.add<ui::Text>(ui::K("ui.chooseHero"), 38, kGold).stretch(24, 0, 24, 0);
    _levelText = &band.add<ui::Text>(ui::K("ui.level", {std::to_string(_mapIdx)}), 28, kPale, ui::Text::Align::Right);
    _levelText->stretch(24, 0, 24, 0);

    auto& well = box_->add<ui::Image>(Color{0, 0, 0, 0});
    // layout() finds the well by this name, so the two strings have to match.
    well.name = "portraitWell";
    other_img = &well.add<ui::Image>(kWhite);
    other_img->name = "other_img";
    other_img->stretch();

    _blurb = &box_->add<ui::Paragraph>("", 26, kPale);
    _blurb->name = "blurb";

    _buttonCancel = &box_->add<ui::Button>(Color{0.32f, 0.35f, 0.42f, 1});
    _buttonCancel->name = "_buttonCancel";
    _buttonCancel->add<ui::Text>(ui::K("ui.cancel"), 32, kWhite, ui::Text::Align::Center).stretch();
    _buttonCancel->onClick = [this] { onBtnCancel(); };
    _buttonOK = &box_->add<ui::Button>(Color{0.18f, 0.55f, 0.3f, 1});
    _buttonOK->name = "_buttonOK";
    _buttonOK->add<ui::Text>(ui::K("ui.ok"), 34, kWhite, ui::Text::Align::Center).stretch();
    _buttonOK->onClick = [this] { onBtnOK(); };

    // Last, so that its open list lies over the rest of the panel.
    dropDownItem = &box_->add<ui::Dropdown>();
    dropDownItem->name = "dropDownItem";
    dropDownItem->color = Color{0.16f, 0.2f, 0.28f, 1};
    dropDownItem->itemHeight = 72;
    std::vector<ui::Dropdown::Option> options;
    for (size_t i = 0; i < showText.size(); ++i) options.push_back({showText[i], Sprites[i]});
    dropDownItem->addOptions(options);
    dropDownItem->onValueChanged = [this](int v) { OnValueChange(v); };
    showChoice();
}

void PanelHero::OnValueChange(int value) {
    _currentIdx = value;
    Log::info("点击下拉控件的索引是..." + std::to_string(value));
    showChoice();
}

void PanelHero::showChoice() {
    // With four heroes, 7 becomes 3 and -1 becomes 0. The inner max keeps the upper bound from
    // falling below 0 for an empty list, and the size checks below then give empty texts.
    // _currentIdx itself is not changed.
    size_t i = static_cast<size_t>(std::clamp(_currentIdx, 0, std::max(0, static_cast<int>(Sprites.size()) - 1)));
    other_img->setPicturePath(i < Sprites.size() ? Sprites[i] : "");
    other_img->color = other_img->picturePath.empty() ? Color{0.3f, 0.33f, 0.4f, 1} : kWhite;
    _blurb->text = i < blurbs_.size() ? blurbs_[i] : "";
    _levelText->setKey("ui.level", {std::to_string(_mapIdx)});
}

void PanelHero::onBtnOK() {
    GameManager& gm = GameManager::Instance();
    gm.clearHero();
    // The dropdown index is cast straight to Hero, so the order of the heroes in the file has to
    // match the enum. Clearing first keeps an earlier choice from piling up.
    gm.addHero(static_cast<Hero>(_currentIdx));
    gm.addHero(Hero::Hero0);
    auto start = startGame;
    int level = _mapIdx;
    close();
    if (start) start(level);
}

// GameManager's heroes stay as they were, since only onBtnOK() writes them.
void PanelHero::onBtnCancel() {
    auto cancel = onCancel;
    close();
    if (cancel) cancel();
}

void PanelHero::layout(const ui::Rect& parentRect) {
    int tall = parentRect.h > parentRect.w ? 1 : 0;
    // The widgets are placed anew only when the screen turns between portrait and landscape.
    if (tall != arranged_) {
        arranged_ = tall;
        auto* well = box_->find("portraitWell");
        ui::Widget* blurb = _blurb;
        if (tall) {
            // A parent 720 wide gives 680; each button is then (680 - 120) / 2 = 280 wide, with 40
            // at both edges and 40 between.
            float w = std::min(parentRect.w - 32, 680.0f);
            box_->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {w, 820});
            well->place({0.5f, 0}, {0.5f, 0}, {0, 96}, {300, 300});
            dropDownItem->place({0.5f, 0}, {0.5f, 0}, {0, 420}, {w - 80, 80});
            blurb->place({0.5f, 0}, {0.5f, 0}, {0, 530}, {w - 80, 150});
            _buttonCancel->place({0, 1}, {0, 1}, {40, -32}, {(w - 120) / 2, 84});
            _buttonOK->place({1, 1}, {1, 1}, {-40, -32}, {(w - 120) / 2, 84});
        } else {
            box_->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, 560});
            well->place({0, 0}, {0, 0}, {32, 100}, {300, 300});
            dropDownItem->place({0, 0}, {0, 0}, {364, 100}, {464, 80});
            blurb->place({0, 0}, {0, 0}, {364, 204}, {464, 200});
            _buttonCancel->place({1, 1}, {1, 1}, {-288, -32}, {220, 80});
            _buttonOK->place({1, 1}, {1, 1}, {-32, -32}, {220, 80});
        }
        dropDownItem->setValueWithoutNotify(dropDownItem->value());
    }
    ui::Popup::layout(parentRect);
}

}  // namespace gw
