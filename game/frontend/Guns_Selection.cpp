/*
 * Drives the gun shop around one shared index, `g_no`: browsing, jumping and wrapping change it,
 * and the buttons, lock and price text follow. Ownership and coins live in `Prefs`, so `owns` asks
 * the store on each call and a purchase writes the balance and the gun's key in one step. Ordinary
 * browsing changes the index in a routine after a short wait, while wrapping at either end changes
 * it at once. Both notices are cleared by the same named scheduled call.
 */
#include "game/frontend/Guns_Selection.hpp"

#include "game/frontend/menu_actions.hpp"
#include "game/state/state.hpp"

#include <string>

namespace game {

int32_t Guns_Selection::g_no = 0;

namespace {
// A static outlives any scene, so this registers a function that returns the index to 0 when the
// static resets run. The variable exists only for its initialiser.
[[maybe_unused]] const bool reset_added = add_static_reset([] { Guns_Selection::g_no = 0; });

constexpr std::string_view kName = "Guns_Selection";
constexpr std::string_view kTextOff = "textoff";

bool in_table(int32_t gun) { return gun >= 0 && gun < int32_t(Guns_Selection::kOffers.size()); }

/// Guns 1 to 5 are for sale; 6 and up exist only as locked displays.
bool for_sale(int32_t gun) { return gun >= 1 && gun <= 5; }

}  // namespace

// The range is tested before a key is built, so a gun without a key counts as not owned. An absent
// key reads as 0, and only a stored 1 means owned.
bool Guns_Selection::owns(int32_t gun) {
    if (gun == 0) return true;
    if (gun < keys::kFirstKeyedGun || gun > keys::kLastKeyedGun) return false;
    return Prefs::get_int(keys::Gun(gun), 0) == 1;
}

// The sale test comes before the table access, so an index such as -1 or 12 gives 0 without
// reading outside `kOffers`.
int32_t Guns_Selection::price_of(int32_t gun) { return for_sale(gun) ? kOffers[std::size_t(gun)].coins : 0; }

void Guns_Selection::on_start() {
    engine::show(GunsPrefebs, true);
    refresh_cash();
    show_gun(g_no, true);
    // An absent `Reward` reads as 0 and becomes 1; any other stored value is left alone.
    if (Prefs::get_int(keys::Reward, 0) == 0) Prefs::set_int(keys::Reward, 1);
}

// The two arrays are bounded separately because their lengths may differ; an index beyond one can
// still be valid in the other.
void Guns_Selection::show_gun(int32_t gun, bool shown) {
    if (gun < 0) return;
    const auto index = std::size_t(gun);
    if (index < Gun_Model.size()) engine::show(Gun_Model[index], shown);
    if (index < Gun_Specification.size()) engine::show(Gun_Specification[index], shown);
}

// Hides everything first, so the wrapping callers need not know which gun was on display.
void Guns_Selection::show_only(int32_t gun) {
    for (const auto& model : Gun_Model) engine::show(model, false);
    for (const auto& panel : Gun_Specification) engine::show(panel, false);
    if (gun < 0 || std::size_t(gun) >= Gun_Model.size())
        engine::log::error(engine::log::str(kName, ": no model for gun ", gun, " (", Gun_Model.size(),
                                            " models); nothing is shown"));
    show_gun(gun, true);
}

void Guns_Selection::owned_state() {
    engine::show(GunsBuy, false);
    engine::show(Selectbtn, true);
    engine::show(LockImage, false);
}

void Guns_Selection::locked_state() {
    engine::show(GunsBuy, true);
    engine::show(Selectbtn, false);
    engine::show(LockImage, true);
}

void Guns_Selection::set_price(std::string_view text) {
    if (engine::Text* label = CashRequired.get()) label->set_text(std::string(text));
}

void Guns_Selection::refresh_cash() {
    if (engine::Text* label = cash.get()) label->set_text("$ " + std::to_string(Prefs::get_int(keys::Coins, 0)));
}

void Guns_Selection::NextModleBtn() {
    engine::show(PurchasedText, false);
    // The size is made signed before 1 is subtracted. With no models the limit is then -1 and the
    // wrap branch runs, whereas an unsigned size would wrap round to a huge limit.
    if (int64_t{g_no} < int64_t(Gun_Model.size()) - 1) {
        start_routine(next_gun());
    } else {
        show_only(0);
        g_no = 0;
        owned_state();
        // `GunCheck` does not touch the price text of an owned gun, so it is emptied here for gun
        // 0.
        set_price("");
        engine::log::info(engine::log::str("Next Gun no", g_no));
        GunCheck();
    }
    frontend::click(world());
}

// Hiding and stepping both wait, so they act on `g_no` as it is afterwards. With six models, two
// quick taps at gun 4 start two routines: the first moves to 5, the second finds 5 at the limit
// and ends.
engine::Routine Guns_Selection::next_gun() {
    co_await engine::seconds(kBrowseWait);
    // Two taps within the wait start two routines; the second must not step past the last model.
    if (int64_t{g_no} >= int64_t(Gun_Model.size()) - 1) co_return;
    show_gun(g_no, false);
    ++g_no;
    show_gun(g_no, true);
    GunCheck();
    engine::log::info(engine::log::str("NextGun Gun no IEnumerator", g_no));
}

void Guns_Selection::PreviousModleBtn() {
    engine::show(PurchasedText, false);
    if (g_no > 0) {
        start_routine(previous_gun());
    } else {
        // The wrap target is fixed, so with fewer than five models `show_only` logs that gun 4 has
        // none.
        show_only(kPreviousWrap);
        g_no = kPreviousWrap;
        GunCheck();
        engine::log::info(engine::log::str("Prev Gun no", kPreviousWrap));
    }
    frontend::click(world());
}

engine::Routine Guns_Selection::previous_gun() {
    show_gun(g_no, false);
    co_await engine::seconds(kBrowseWait);
    // As for next: a second tap within the wait must not step below gun 0.
    if (g_no <= 0) co_return;
    --g_no;
    show_gun(g_no, true);
    GunCheck();
    // Coming back from a locked gun 1, the label would still read "$15,000", because `GunCheck`
    // leaves the price of an owned gun alone.
    if (g_no == 0) {
        owned_state();
        set_price("");
    }
    engine::log::info(engine::log::str("Prev Gun no IEnumerator", g_no));
}

void Guns_Selection::Select_Gun(int32_t Gun) {
    g_no = Gun;
    for (const auto& panel : Gun_Specification) engine::show(panel, false);
    // For an index outside 0 to 5, `g_no` still changes and the data sheets are hidden, but the
    // buttons and price keep their previous state.
    const bool listed = g_no >= 0 && g_no <= 5;
    if (for_sale(g_no) && !owns(g_no)) {
        locked_state();
        set_price(kOffers[std::size_t(g_no)].price);
    } else if (listed) {
        owned_state();
        set_price("");
    }
    if (listed && std::size_t(g_no) < Gun_Specification.size())
        engine::show(Gun_Specification[std::size_t(g_no)], true);
    frontend::click(world());
}

void Guns_Selection::Guns_Selected() {
    engine::show(GunsPrefebs, true);
    if (for_sale(g_no) && !owns(g_no)) {
        locked_state();
        set_price(kOffers[std::size_t(g_no)].price);
    } else {
        owned_state();
        set_price("");
    }
    frontend::click(world());
}

void Guns_Selection::GunCheck() {
    if (owns(g_no)) {
        owned_state();
        return;
    }
    locked_state();
    // Shows the text column of the table, while a purchase uses the coins column through
    // `price_of`: gun 6 displays "$4500" here yet has a price of 0 and cannot be bought.
    if (g_no >= keys::kFirstKeyedGun && g_no <= keys::kLastKeyedGun && in_table(g_no))
        set_price(kOffers[std::size_t(g_no)].price);
}

void Guns_Selection::buy_Guns() {
    // A price of 0 stands for gun 0, for display-only guns and for indexes outside the table; all
    // of them end at the low-cash notice with nothing written.
    const int32_t price = price_of(g_no);
    const int32_t coins = Prefs::get_int(keys::Coins, 0);
    // A negative balance (a damaged store) buys nothing; the comparison cannot overflow.
    const bool affordable = price > 0 && coins >= 0 && int64_t{coins} >= int64_t{price};
    if (!affordable) {
        notice(LowCashText);
        frontend::click(world());
        return;
    }
    // The coins and the key land together or not at all, whatever stops the program.
    if (!Prefs::set_ints({{keys::Coins, coins - price}, {keys::Gun(g_no), 1}})) {
        engine::log::error(engine::log::str(kName, ": the purchase of gun ", g_no,
                                            " could not be stored; nothing was charged"));
        frontend::click(world());
        return;
    }
    // Reads the balance back from the store, so the label shows what was written: 26000 coins less
    // 20000 for gun 2 appear as "$ 6000".
    refresh_cash();
    engine::show(GunsBuy, false);
    engine::show(Selectbtn, true);
    engine::show(LockImage, false);
    set_price("");
    notice(PurchasedText);
    frontend::click(world());
}

void Guns_Selection::notice(const engine::Handle<engine::SceneObject>& text) {
    engine::show(text, true);
    // A notice stays its full time: an earlier notice's clearing must not cut a new one short.
    cancel_scheduled(kTextOff);
    // Must follow the cancel, since both use the same name; in the other order the new clearing
    // would be cancelled too.
    schedule(kNoticeSeconds, [this] { textoff(); }, engine::Clock::game, std::string(kTextOff));
}

void Guns_Selection::textoff() {
    engine::show(PurchasedText, false);
    engine::show(LowCashText, false);
}

void Guns_Selection::declare(engine::Declaration<Guns_Selection>& type) {
    type.field("GunsPrefebs", &Guns_Selection::GunsPrefebs)
        .field("Gun_Model", &Guns_Selection::Gun_Model)
        .field("Gun_Specification", &Guns_Selection::Gun_Specification)
        .field("GunsBuy", &Guns_Selection::GunsBuy)
        .field("Selectbtn", &Guns_Selection::Selectbtn)
        .field("LockImage", &Guns_Selection::LockImage)
        .field("PurchasedText", &Guns_Selection::PurchasedText)
        .field("LowCashText", &Guns_Selection::LowCashText)
        .field("cash", &Guns_Selection::cash)
        .field("CashRequired", &Guns_Selection::CashRequired)
        .op("NextModleBtn", &Guns_Selection::NextModleBtn)
        .op("PreviousModleBtn", &Guns_Selection::PreviousModleBtn)
        .op("Select_Gun", &Guns_Selection::Select_Gun)
        .op("Guns_Selected", &Guns_Selection::Guns_Selected)
        .op("GunCheck", &Guns_Selection::GunCheck)
        .op("buy_Guns", &Guns_Selection::buy_Guns)
        .op("textoff", &Guns_Selection::textoff);
    // The strings repeat the type and field names declared above, so renaming either array means
    // changing both places.
    declare_rifle_array("Guns_Selection", "Gun_Model", &Guns_Selection::Gun_Model);
    declare_rifle_array("Guns_Selection", "Gun_Specification", &Guns_Selection::Gun_Specification);
}

}  // namespace game
