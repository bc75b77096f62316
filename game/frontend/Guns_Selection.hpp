#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace game {

/// The gun shop, the last step of the front end before a level loads: one rifle model at a
/// time with its data sheet, browsing with next and previous or a jump to a gun,
/// whether the shown gun is owned, and buying it with the stored "Coins". The gun shown is the
/// one taken into the level (`g_no`).
///
/// Owned state: buy button hidden, select button shown, lock hidden. Locked state: the
/// opposite. Put it on the shop panel: its waits end when the panel is hidden.
class Guns_Selection : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Guns_Selection>& type);

    /// One row of the gun table: the price a locked gun shows, and the coins a purchase checks
    /// and charges (0: it cannot be bought).
    struct Offer {
        std::string_view price;
        int32_t coins = 0;
    };
    /// The gun table by gun index; gun 0 is always owned and has no price.
    static constexpr std::array<Offer, 10> kOffers{{{"", 0},
                                                    {"$15,000", 15000},
                                                    {"$20,000", 20000},
                                                    {"$25,000", 25000},
                                                    {"$30,000", 30000},
                                                    {"$50,000", 50000},
                                                    {"$4500", 0},
                                                    {"$1500", 0},
                                                    {"$5000", 0},
                                                    {"$6000", 0}}};
    /// Where browsing backwards from gun 0 lands, whatever the number of models.
    static constexpr int32_t kPreviousWrap = 4;
    /// Game seconds the browsing routines wait, and that a notice stays up.
    static constexpr double kBrowseWait = 0.001;
    static constexpr double kNoticeSeconds = 3.0;

    /// The rifle shown and chosen; 0 at program start, kept across scene loads.
    static int32_t g_no;

    /// True when gun `gun` is owned: gun 0 always, guns 1 to 9 when their key holds 1.
    static bool owns(int32_t gun);
    /// The coins gun `gun` costs, or 0 when it cannot be bought.
    static int32_t price_of(int32_t gun);

    /// Root of the shop's gun display (spelled so).
    engine::Handle<engine::SceneObject> GunsPrefebs;
    /// The rifle models and their data sheets, index = gun index.
    std::vector<engine::Handle<engine::SceneObject>> Gun_Model;
    std::vector<engine::Handle<engine::SceneObject>> Gun_Specification;
    /// The buy button (for a gun not owned) and the select button (for an owned one).
    engine::Handle<engine::SceneObject> GunsBuy;
    engine::Handle<engine::SceneObject> Selectbtn;
    /// The lock over a gun not owned, and the two notices.
    engine::Handle<engine::SceneObject> LockImage;
    engine::Handle<engine::SceneObject> PurchasedText;
    engine::Handle<engine::SceneObject> LowCashText;
    /// "$ " and the coins; the price of a gun not owned (empty otherwise).
    engine::Handle<engine::Text> cash;
    engine::Handle<engine::Text> CashRequired;

    /// Next and previous: hide the purchased notice, then move on after a short wait (forwards
    /// from the last model to gun 0, backwards from gun 0 to gun 4); both click.
    void NextModleBtn();
    void PreviousModleBtn();
    /// Jumps to gun `Gun`: its ownership and its data sheet; the model shown stays.
    void Select_Gun(int32_t Gun);
    /// Shows the display; the buy or select state of the current gun (guns 6 and up show owned).
    void Guns_Selected();
    /// The owned or locked state of the current gun, with its price when locked.
    void GunCheck();
    /// Buys the current gun when it can be bought and the coins cover it; else the low-cash
    /// notice. Either notice clears 3 game seconds later.
    void buy_Guns();
    /// Hides both notices.
    void textoff();

    void on_start() override;

private:
    engine::Routine next_gun();
    engine::Routine previous_gun();
    void owned_state();
    void locked_state();
    void show_gun(int32_t gun, bool shown);
    void show_only(int32_t gun);
    void set_price(std::string_view text);
    void refresh_cash();
    void notice(const engine::Handle<engine::SceneObject>& text);
};

}  // namespace game
