// The production dialog and the owner-drawn lists it shares with the
// production-type editor.
#include "dialogs/production_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dialogs/party_dialogs.h"
#include "dialogs/weapon_details.h"
#include "display/icons_win.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/nation_status.h"
#include "window/child_windows.h"
#include "window/frame_link.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_place.h"

// Runs one modal dialog template in two modes, ordering new weapons for a building or placing
// waiting parties in it, and supplies the owner-drawn list helpers both modes use. The open
// dialog's state lives in gProduction: initialisation fills it from the building, its owner and
// the game tables, and the lists are rebuilt from it after each add or remove. Selecting a row
// records which list was clicked and switches the buttons, while add and remove edit the order
// array and, when producing, the shown balance. OK hands that array to the production or placement
// command. Each list row owns a heap record that must be freed before the row is deleted.
const char kSelProductionTemplate[] = "SelProductionDialogBox";

namespace {

constexpr int kErrorNoMemory = 121;
constexpr int kTextSize = 13;
constexpr COLORREF kSelectedBack = RGB(150, 224, 255);
constexpr COLORREF kDisabledText = RGB(255, 0, 0);
constexpr char kCannotProduceText[] = "この建物では生産できません。";
constexpr char kStoredPartyText[] = "待機中";
constexpr char kNewOrderText[] = "生産中";
constexpr char kAllocateCostText[] = "350";

// Names the list that the details button refers to. Selecting a row in one list clears the
// selection of the other, so this value tells which of the two still has a meaningful row.
enum LastClicked : int { kClickedNone = 0, kClickedOrders = 1, kClickedCandidates = 2 };

// Everything the dialog keeps while it is open. The order list has a pair per
// place of the building record (16), whatever its capacity says, so a
// building of more than six places cannot write past it.
struct ProductionDialogState {
    unsigned building = kNoBuilding;
    int places = 0;     // the building's capacity, at most 16
    unsigned owner = 0; // nation 1-4
    // The funds the dialog shows and prices the candidates against: the
    // nation's funds when it opened less the new orders of the list. The
    // nation's own funds stay as they are until OK has the production
    // command pay for each order.
    uint32_t balance = 0;
    // The nation's market rate, copied once at opening. Listing, charging and refunding all price
    // with this copy, so a removed order gives back exactly what it took.
    uint8_t keptRate = 100;
    int domain = kProductionListAir;
    // Owned by the dialog: allocated while it initialises and freed on WM_DESTROY. It stays null
    // when opening fails before the allocation.
    ProductionOrder* candidates = nullptr; // kProductionCandidateCapacity pairs
    // What an id means depends on isNew and on the mode. When producing, a pair with isNew 1 holds
    // a weapon number and any other used pair a party id; in the allocation mode both kinds hold
    // party ids.
    ProductionOrder orders[kBuildingPartySlots] = {};
    // Taken from the order list's row count at opening, then kept in step by hand: one up for each
    // added entry, one down for each removed one.
    int orderCount = 0; // used places: stored parties and new orders
    // Set at opening to the nation's party count less the order rows, so that adding orderCount
    // gives the total including new orders. With 40 parties of which 3 are stored here this is 37;
    // two new orders make orderCount 5 and the shown total 42.
    int partyCount = 0; // the nation's parties outside this list
    int lastClicked = kClickedNone;
    // The allocation mode: the candidates are the nation's parties waiting
    // for placement (party ids), moved into the building's places free of
    // charge; the order list's new entries are those parties.
    bool allocating = false;
};

// There is one state for both modes, so only one such dialog can be up at a time. Starting a
// dialog overwrites the whole structure, including the candidates pointer, which the previous
// dialog must have freed by then.
ProductionDialogState gProduction;
// Decides whether the order list uses the tall two-line rows with a weapon icon or the plain rows
// of the other lists. Measuring and drawing both read it, so it must not change while a list is
// shown.
OwnerDrawMode gOwnerDrawMode = kOwnerDrawProduction;
int gListHighlightColor = 0;

// ---- small helpers ----

Nation& OwnerNation()
{
    // Nation numbers start at 1 and the table at 0. Owner 0, the value when there is no valid
    // building, would index outside the table, so both initialisers check the owner before calling
    // this.
    return GetNationTable()[gProduction.owner - 1];
}

// The nation whose parties the lists show: none (5) while no game runs, the
// acting nation in a local game, this machine's nation in a network game.
unsigned ListNation()
{
    // The neutral number never matches an owner that passes IsNationNumber, so without a running
    // game both modes refuse to open.
    if (GetPhaseState() == kPhaseStateNoGame)
        return kNeutralNation;
    if (IsLocalGameMode())
        return GetGameHeader()->currentNation;
    return GetOwnNetworkNation() + 1;
}

// List boxes and combo boxes use different message numbers for the same operation. The shared
// helpers take a control id and ask here which set to send; every id but the country combo is
// treated as a list box.
bool IsCombo(int control)
{
    return control == IDC_COUNTRY_COMBO;
}

// A 16-byte record name made a C string.
void CopyName16(char out[17], const char* name)
{
    // A name may fill all 16 bytes and then has no terminator of its own, which is why callers
    // provide 17.
    std::memcpy(out, name, 16);
    out[16] = '\0';
}

void EnableControl(HWND dialog, int id, bool on)
{
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

int SelectedRow(HWND dialog, int control)
{
    // Gives LB_ERR, which is -1, when nothing is selected. GetListItem and PlaceOfRow both accept
    // that and report no item.
    return static_cast<int>(SendDlgItemMessageA(dialog, control, LB_GETCURSEL, 0, 0));
}

int RowCount(HWND dialog, int control)
{
    const UINT message = IsCombo(control) ? CB_GETCOUNT : LB_GETCOUNT;
    const LRESULT count = SendDlgItemMessageA(dialog, control, message, 0, 0);
    // Error results are negative and become 0, so loops over the rows simply do nothing.
    return count < 0 ? 0 : static_cast<int>(count);
}

void SetNumberText(HWND dialog, int id, const char* format, long value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    SetDlgItemTextA(dialog, id, text);
}

// The place of the order list that row `row` of list IDC_PRODUCTION_ORDERS shows (rows are the
// used places in place order); -1 when there is none.
int PlaceOfRow(int row)
{
    // Counts row down over the used places. With places 0 and 2 used and 1 free, row 1 skips place
    // 1 and gives 2. A row of -1 moves away from 0 with each used place and so ends in -1.
    for (int i = 0; i < gProduction.places; ++i) {
        if (gProduction.orders[i].id == kNoParty)
            continue;
        if (row-- == 0)
            return i;
    }
    return -1;
}

int32_t CostOfWeapon(unsigned weapon)
{
    // A number outside the weapon table costs nothing instead of reading past its end.
    if (weapon >= static_cast<unsigned>(kWeaponSlots))
        return 0;
    return GetProductionCost(GetWeaponTable()[weapon].price, gProduction.keptRate);
}

// ---- the dialog's state shown ----

void ShowProductionCounters(HWND dialog)
{
    // Placing moves parties the nation has already: its count stays.
    const int parties = gProduction.allocating
                            ? CountNationParties(static_cast<int>(gProduction.owner) - 1)
                            : gProduction.partyCount + gProduction.orderCount;
    SetNumberText(dialog, IDC_PRODUCTION_PARTIES, "%2d", parties);
    SetNumberText(dialog, IDC_PRODUCTION_PARTY_LIMIT, "%2d", GetGameHeader()->partyLimit);
    SetNumberText(dialog, IDC_PRODUCTION_CAPACITY, "%1d", gProduction.places);
    SetNumberText(dialog, IDC_PRODUCTION_FUNDS, "%ld", static_cast<long>(gProduction.balance));
    char rate[16];
    std::snprintf(rate, sizeof rate, "%d%c", static_cast<int>(gProduction.keptRate), '%');
    SetDlgItemTextA(dialog, IDC_PRODUCTION_RATE, rate);
}

void FillAllocateLists(HWND dialog);

void RefillProductionLists(HWND dialog)
{
    // Callers change the orders and the balance first, then come here. Both lists are rebuilt
    // because a new balance can alter which candidates are affordable, even though only the order
    // list gained or lost an entry.
    if (gProduction.allocating) {
        FillAllocateLists(dialog);
        return;
    }
    FillProductionOrderList(dialog, gProduction.places, gProduction.orders, gProduction.owner);
    FillProductionCandidateList(dialog, gProduction.keptRate, gProduction.candidates,
                                static_cast<long>(gProduction.balance));
}

void ShowDomainCandidates(HWND dialog, int domain)
{
    // The candidates are parties in the allocation mode, so a domain command must not replace them
    // with weapons, even if it arrives while the radio buttons are disabled.
    if (gProduction.allocating)
        return;
    gProduction.domain = domain;
    ListProducibleWeapons(domain, gProduction.candidates, static_cast<int>(gProduction.owner) - 1);
    FillProductionCandidateList(dialog, gProduction.keptRate, gProduction.candidates,
                                static_cast<long>(gProduction.balance));
    // Refilling drops the candidate selection, so there is nothing to add. The details button goes
    // off only if it referred to a candidate; a selected order row is untouched by the refill and
    // can still show its details.
    EnableControl(dialog, IDC_PRODUCTION_ADD, false);
    if (gProduction.lastClicked == kClickedCandidates)
        EnableControl(dialog, IDC_PRODUCTION_DETAILS, false);
}

// ---- opening and closing ----

void CloseWithFailure(HWND dialog)
{
    // Ending the dialog still brings WM_DESTROY, where the lists and the candidate array are
    // released. That handler therefore has to cope with a state that was only partly set up.
    EndDialog(dialog, 0);
}

// Both modes start alike: a clean state for the cursor building, its places
// (its capacity, never more than the record's slots) and its owner.
void StartProductionState(bool allocating)
{
    SetOwnerDrawMode(kOwnerDrawProduction);
    // Clears whatever an earlier dialog left. Without a valid building the owner and the number of
    // places stay 0, which the checks after this call rely on.
    gProduction = ProductionDialogState{};
    gProduction.allocating = allocating;
    gProduction.building = GetProductionBuilding();
    if (IsBuildingIndex(gProduction.building)) {
        const Building& site = GetBuildingTable()[gProduction.building];
        gProduction.places =
            site.capacity > kBuildingPartySlots ? int{kBuildingPartySlots} : int{site.capacity};
        gProduction.owner = site.owner;
    }
    SetListHighlightColor(static_cast<int>(gProduction.owner));
}

INT_PTR OnProductionInit(HWND dialog)
{
    StartProductionState(false);
    char stock[64];
    SetDlgItemTextA(dialog, IDC_PRODUCTION_STOCK_LABEL,
                    LoadStringInto(IDS_WEAPON_STOCK, stock, sizeof stock));

    // The result is negative when there is no building, when its owner is not the nation being
    // played, or when it allows none of the three production lists. This must be tested before
    // OwnerNation() is used, which needs a real nation number.
    const int domain = InitProductionBuildingControls(dialog);
    if (domain < 0) {
        ShowProgramMessageBox(dialog, kCannotProduceText, " ", MB_OK);
        CloseWithFailure(dialog);
        return TRUE;
    }
    gProduction.balance = OwnerNation().funds;
    gProduction.keptRate = OwnerNation().marketRate;
    gProduction.candidates = static_cast<ProductionOrder*>(
        std::malloc(sizeof(ProductionOrder) * kProductionCandidateCapacity));
    if (!gProduction.candidates) {
        ErrorMessageBox("SelProduction", kErrorNoMemory);
        CloseWithFailure(dialog);
        return TRUE;
    }
    gProduction.domain = domain;
    // Both arrays start with every byte 0xFF so that unwritten pairs count as unused. The zeros
    // left by the initialiser would instead read as id 0.
    std::memset(gProduction.orders, 0xFF, sizeof gProduction.orders);
    std::memset(gProduction.candidates, 0xFF,
                sizeof(ProductionOrder) * kProductionCandidateCapacity);
    const int nationIndex = static_cast<int>(gProduction.owner) - 1;
    PrepareProductionLists(domain, gProduction.candidates, gProduction.orders, nationIndex);
    RefillProductionLists(dialog);

    // The rows are counted after the fill and before the subtraction, since partyCount must
    // exclude exactly the parties that this list shows.
    gProduction.orderCount = RowCount(dialog, IDC_PRODUCTION_ORDERS);
    gProduction.partyCount = CountNationParties(nationIndex) - gProduction.orderCount;
    ShowProductionCounters(dialog);

    EnableControl(dialog, IDC_PRODUCTION_ADD, false);
    EnableControl(dialog, IDC_PRODUCTION_REMOVE, false);
    EnableControl(dialog, IDC_PRODUCTION_DETAILS, false);
    CenterWindowOnScreen(dialog);
    return TRUE;
}

void OnProductionDestroy(HWND dialog)
{
    // The child controls still exist when their parent receives WM_DESTROY. This is the last point
    // at which the row records can be reached through the lists; later their pointers would be
    // lost.
    ClearListItems(dialog, IDC_PRODUCTION_CANDIDATES, 0);
    ClearListItems(dialog, IDC_PRODUCTION_ORDERS, 0);
    std::free(gProduction.candidates);
    gProduction.candidates = nullptr;
}

// Cancel, Esc and the close box: nothing is made and nothing paid.
void OnProductionCancel(HWND dialog)
{
    EndDialog(dialog, 0);
}

// OK: the orders are made, each paid for once by the production command, or
// in the allocation mode the waiting parties are placed.
void OnProductionOk(HWND dialog)
{
    if (gProduction.allocating) {
        PlaceWaitingParties(gProduction.orders, gProduction.owner, gProduction.places,
                            gProduction.building);
        EndDialog(dialog, 1);
        return;
    }
    ProduceParties(gProduction.orders, gProduction.owner, gProduction.places);
    EndDialog(dialog, 1);
}

// ---- list clicks ----

void OnCandidateSelect(HWND dialog, bool doubleClick)
{
    const int row = SelectedRow(dialog, IDC_PRODUCTION_CANDIDATES);
    const ListItemData* item = GetListItem(dialog, IDC_PRODUCTION_CANDIDATES, row);
    // In this list the flag means the row can be added: an affordable weapon when producing, and
    // every waiting party in the allocation mode.
    const bool enabled = item && item->enabled == 1;
    gProduction.lastClicked = kClickedCandidates;
    // Index -1 clears the other list's selection, leaving one selected row for lastClicked to
    // describe. Setting a selection by message sends no LBN_SELCHANGE, so the two select handlers
    // do not set each other off.
    SendDlgItemMessageA(dialog, IDC_PRODUCTION_ORDERS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EnableControl(dialog, IDC_PRODUCTION_ADD, enabled);
    EnableControl(dialog, IDC_PRODUCTION_REMOVE, false);
    // Details depend only on a row being selected, so a weapon that is too expensive can still be
    // looked at.
    EnableControl(dialog, IDC_PRODUCTION_DETAILS, row >= 0);
    // A double click takes the same route as the button, so OnProductionAdd applies its limits to
    // both.
    if (doubleClick && enabled)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PRODUCTION_ADD, BN_CLICKED), 0);
}

void OnOrderSelect(HWND dialog, bool doubleClick)
{
    const int row = SelectedRow(dialog, IDC_PRODUCTION_ORDERS);
    const ListItemData* item = GetListItem(dialog, IDC_PRODUCTION_ORDERS, row);
    // In the order list the flag means an entry added in this dialog, not affordability. Parties
    // already stored have 0, which keeps the remove button off for them.
    const bool isNew = item && item->enabled == 1;
    gProduction.lastClicked = kClickedOrders;
    SendDlgItemMessageA(dialog, IDC_PRODUCTION_CANDIDATES, LB_SETCURSEL, static_cast<WPARAM>(-1),
                        0);
    EnableControl(dialog, IDC_PRODUCTION_REMOVE, isNew);
    EnableControl(dialog, IDC_PRODUCTION_ADD, false);
    EnableControl(dialog, IDC_PRODUCTION_DETAILS, row >= 0);
    if (doubleClick && isNew)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PRODUCTION_REMOVE, BN_CLICKED), 0);
}

// ---- add, remove, details ----

bool HasRoomForOrder()
{
    // Placing does not enlarge the nation, so a nation exactly at kPartiesPerNation may still
    // place a party; only the building's free places run out.
    if (gProduction.allocating)
        return gProduction.orderCount < gProduction.places &&
               CountNationParties(static_cast<int>(gProduction.owner) - 1) <= kPartiesPerNation;
    // One more party is about to join, so these comparisons are strict. With a partyLimit of 50, a
    // total of 49 still lets an order in and a total of 50 does not.
    const int total = gProduction.partyCount + gProduction.orderCount;
    return total < GetGameHeader()->partyLimit && total < kPartiesPerNation &&
           gProduction.orderCount < gProduction.places;
}

// After an order joined the list: the lists and counters shown again, and the
// candidate row that was clicked selected again when it can still be ordered
// (mustBeEnabled) or is still there, else the add and details buttons off.
void ShowOrderAdded(HWND dialog, int row, bool mustBeEnabled)
{
    RefillProductionLists(dialog);
    ++gProduction.orderCount;
    ShowProductionCounters(dialog);
    RepaintWindowNow(dialog);
    // The refill cleared the selection, so the row is looked up afresh. When producing, the same
    // weapon still stands there and can be ordered again at once. In the allocation mode the
    // placed party has left the list, so the same index now means the next party, or nothing if it
    // was the last.
    const ListItemData* again = GetListItem(dialog, IDC_PRODUCTION_CANDIDATES, row);
    if (again && (!mustBeEnabled || again->enabled == 1)) {
        SendDlgItemMessageA(dialog, IDC_PRODUCTION_CANDIDATES, LB_SETCURSEL,
                            static_cast<WPARAM>(row), 0);
    } else {
        EnableControl(dialog, IDC_PRODUCTION_ADD, false);
        EnableControl(dialog, IDC_PRODUCTION_DETAILS, false);
    }
}

// Besides the limits of the rules, the order must be affordable and its row
// enabled: the button is off otherwise, but a command sent to the dialog
// must not take the funds below zero either.
void OnAllocateAdd(HWND dialog, int row, const ListItemData& item);

void OnProductionAdd(HWND dialog)
{
    if (!HasRoomForOrder())
        return;
    const int row = SelectedRow(dialog, IDC_PRODUCTION_CANDIDATES);
    const ListItemData* item = GetListItem(dialog, IDC_PRODUCTION_CANDIDATES, row);
    if (!item || item->enabled != 1)
        return;
    if (gProduction.allocating) {
        OnAllocateAdd(dialog, row, *item);
        return;
    }
    const int32_t cost = CostOfWeapon(item->id);
    // The sign is tested before the cast because a negative cost would turn into a huge unsigned
    // one. A cost equal to the balance passes and leaves 0: with 1000 left, 1000 can be ordered
    // and 1001 cannot.
    if (cost < 0 || static_cast<uint32_t>(cost) > gProduction.balance)
        return;
    // The row number doubles as the index into the candidate array, so the list must show the
    // candidates in array order. Nothing is charged when the order finds no place.
    if (!AddProductionOrder(gProduction.orders, gProduction.candidates, row, gProduction.places))
        return;
    gProduction.balance -= static_cast<uint32_t>(cost);
    ShowOrderAdded(dialog, row, true);
}

// Only a new order leaves the list: a party stored in the building stays
// where it is (its row never enables the button).
void OnProductionRemove(HWND dialog)
{
    if (gProduction.orderCount == 0)
        return;
    const int row = SelectedRow(dialog, IDC_PRODUCTION_ORDERS);
    const int place = PlaceOfRow(row);
    if (place < 0 || gProduction.orders[place].isNew != 1)
        return;
    // The refund comes before the removal because it reads the weapon number from the place about
    // to be cleared. Placed parties cost nothing, so the allocation mode has nothing to give back.
    if (!gProduction.allocating)
        gProduction.balance += static_cast<uint32_t>(CostOfWeapon(gProduction.orders[place].id));
    RemoveProductionOrder(gProduction.orders, place, gProduction.places);
    RefillProductionLists(dialog);
    --gProduction.orderCount;
    ShowProductionCounters(dialog);
    RepaintWindowNow(dialog);

    const int count = RowCount(dialog, IDC_PRODUCTION_ORDERS);
    // If entries follow the removed one, the same row number now shows the next of them. If the
    // last row was removed, the row before it is tried.
    int next = row < count ? row : row - 1;
    const ListItemData* item = GetListItem(dialog, IDC_PRODUCTION_ORDERS, next);
    // After removing the last row, the one before is selected only if it is a new order too. With
    // a stored party in row 0 and new orders in rows 1 and 2, removing row 2 selects row 1;
    // removing row 1 then leaves only the stored party, so nothing is selected.
    if (row >= count && !(item && item->enabled == 1))
        next = -1;
    SendDlgItemMessageA(dialog, IDC_PRODUCTION_ORDERS, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
    item = GetListItem(dialog, IDC_PRODUCTION_ORDERS, next);
    EnableControl(dialog, IDC_PRODUCTION_REMOVE, item && item->enabled == 1);
    if (next < 0)
        EnableControl(dialog, IDC_PRODUCTION_DETAILS, false);
}

void OnProductionDetails(HWND dialog)
{
    if (gProduction.allocating) {
        // Both lists hold parties.
        const int list = gProduction.lastClicked == kClickedCandidates ? IDC_PRODUCTION_CANDIDATES
                                                                       : IDC_PRODUCTION_ORDERS;
        const ListItemData* item = GetListItem(dialog, list, SelectedRow(dialog, list));
        // Before any click the choice above falls to the order list, so the click record is
        // checked as well as the row.
        if (item && gProduction.lastClicked != kClickedNone)
            ShowPartyDetails(dialog, item->id);
        return;
    }
    if (gProduction.lastClicked == kClickedCandidates) {
        const ListItemData* item = GetListItem(dialog, IDC_PRODUCTION_CANDIDATES,
                                               SelectedRow(dialog, IDC_PRODUCTION_CANDIDATES));
        if (item)
            ShowWeaponDetails(dialog, item->id);
    } else if (gProduction.lastClicked == kClickedOrders) {
        const ListItemData* item =
            GetListItem(dialog, IDC_PRODUCTION_ORDERS, SelectedRow(dialog, IDC_PRODUCTION_ORDERS));
        if (!item)
            return;
        // Weapon numbers and party ids overlap, so the flag has to pick the window: a new order's
        // id is a weapon, a stored entry's id is a party.
        if (item->enabled == 1)
            ShowWeaponDetails(dialog, item->id);
        else
            ShowPartyDetails(dialog, item->id);
    }
}

void OnProductionCommand(HWND dialog, int id, int notify)
{
    switch (id) {
    case IDC_PRODUCTION_AIR:
        ShowDomainCandidates(dialog, kProductionListAir);
        break;
    case IDC_PRODUCTION_GROUND:
        ShowDomainCandidates(dialog, kProductionListGround);
        break;
    case IDC_PRODUCTION_SEA:
        ShowDomainCandidates(dialog, kProductionListSea);
        break;
    case IDC_PRODUCTION_CANDIDATES:
        if (notify == LBN_SELCHANGE || notify == LBN_DBLCLK)
            OnCandidateSelect(dialog, notify == LBN_DBLCLK);
        break;
    case IDC_PRODUCTION_ORDERS:
        if (notify == LBN_SELCHANGE || notify == LBN_DBLCLK)
            OnOrderSelect(dialog, notify == LBN_DBLCLK);
        break;
    case IDC_PRODUCTION_ADD:
        OnProductionAdd(dialog);
        break;
    case IDC_PRODUCTION_REMOVE:
        OnProductionRemove(dialog);
        break;
    case IDC_PRODUCTION_DETAILS:
        OnProductionDetails(dialog);
        break;
    case IDC_PRODUCTION_OK:
    // The dialog manager sends IDCANCEL for Esc, and IDOK for Enter when there is no default
    // button, so these ids are accepted beside the buttons' own.
    case IDOK:
        OnProductionOk(dialog);
        break;
    case IDC_PRODUCTION_CANCEL:
    case IDCANCEL:
        OnProductionCancel(dialog);
        break;
    default:
        break;
    }
}

// ---- the allocation mode ----

// The building's places: the parties stored there (enabled 0) and the
// waiting parties moved in (enabled 1), in place order.
void FillAllocateOrderList(HWND dialog)
{
    ClearListItems(dialog, IDC_PRODUCTION_ORDERS, 0);
    for (int i = 0; i < gProduction.places; ++i) {
        const unsigned id = gProduction.orders[i].id;
        if (!IsPartyId(id))
            continue;
        const Party& party = GetPartyTable()[id];
        char name[17];
        CopyName16(name, party.name);
        // Type 255 stands for a party without a weapon; the plain row drawing shows no icon for
        // it. The test also keeps kNoWeapon from being used as a table index.
        const int type =
            party.weapon == kNoWeapon ? 255 : GetWeaponTable()[party.weapon].weaponType;
        char text[64];
        std::snprintf(text, sizeof text, "%-16s\t \t", name);
        AddListItemWithData(dialog, IDC_PRODUCTION_ORDERS, text, type,
                            gProduction.orders[i].isNew == 1 ? 1 : 0,
                            static_cast<int>(GetPartyNation(id)), static_cast<int>(id));
    }
}

bool IsMovedIn(unsigned id)
{
    // The move exists only in the dialog's order array until OK, so a waiting list read from the
    // game tables can still contain the party. This test keeps it from being offered twice.
    for (int i = 0; i < gProduction.places; ++i)
        if (gProduction.orders[i].isNew == 1 && gProduction.orders[i].id == id)
            return true;
    return false;
}

// The nation's parties still waiting for placement, as "%-16s\tLv.%3d\t"
// (name and experience / 10). The top row shown is kept.
void FillAllocateCandidateList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PRODUCTION_CANDIDATES);
    // Clearing and refilling would throw the list back to its first row, so the scroll position is
    // saved here and restored after the loop. Redrawing is off meanwhile to avoid flicker.
    const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ClearListItems(dialog, IDC_PRODUCTION_CANDIDATES, 0);
    std::memset(gProduction.candidates, 0xFF,
                sizeof(ProductionOrder) * kProductionCandidateCapacity);
    // Moved parties are skipped in the loop below, so a row number here need not equal an index
    // into the candidates. Adding a party therefore goes by the id in the row's record.
    const int waiting =
        ListWaitingPartyPairs(gProduction.candidates, static_cast<int>(gProduction.owner) - 1);
    for (int i = 0; i < waiting; ++i) {
        const unsigned id = gProduction.candidates[i].id;
        if (!IsPartyId(id) || IsMovedIn(id))
            continue;
        const Party& party = GetPartyTable()[id];
        char name[17];
        CopyName16(name, party.name);
        char text[64];
        // Integer division drops the last digit: experience 125 shows as level 12.
        std::snprintf(text, sizeof text, "%-16s\tLv.%3d\t", name, party.experience / 10);
        const int type =
            party.weapon == kNoWeapon ? 255 : GetWeaponTable()[party.weapon].weaponType;
        AddListItemWithData(dialog, IDC_PRODUCTION_CANDIDATES, text, type, 1,
                            static_cast<int>(gProduction.owner), static_cast<int>(id));
    }
    if (top > 0)
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    // Turning redraw back on does not repaint what changed while it was off, so the whole list is
    // invalidated as well.
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void FillAllocateLists(HWND dialog)
{
    FillAllocateOrderList(dialog);
    FillAllocateCandidateList(dialog);
}

// The waiting party goes into the building's first free place.
void OnAllocateAdd(HWND dialog, int row, const ListItemData& item)
{
    // The id is copied out before anything else because item refers to the row's own record, and
    // the refill in ShowOrderAdded deletes that record. The one-element array lets
    // AddProductionOrder take the party as if it were candidate 0.
    const ProductionOrder moved[1] = {{static_cast<uint8_t>(item.id), 0}};
    if (!AddProductionOrder(gProduction.orders, moved, 0, gProduction.places))
        return;
    ShowOrderAdded(dialog, row, false);
}

INT_PTR OnAllocateInit(HWND dialog)
{
    StartProductionState(true);
    char text[64];
    SetWindowTextA(dialog, LoadStringInto(IDS_ALLOCATE_TITLE, text, sizeof text));
    SetDlgItemTextA(dialog, IDC_ALLOCATE_COST_LABEL,
                    LoadStringInto(IDS_ALLOCATE_COST, text, sizeof text));
    SetDlgItemTextA(dialog, IDC_ALLOCATE_COST, kAllocateCostText);

    // The building's own controls; the domains choose nothing here, so a
    // building that makes nothing may still take parties in.
    InitProductionBuildingControls(dialog);
    // The result of the call above is not used because -1 also covers a building with no
    // production lists, which is acceptable here. The owner and building are therefore checked
    // again, along with there being at least one place.
    if (!IsBuildingIndex(gProduction.building) || !IsNationNumber(gProduction.owner) ||
        gProduction.owner != ListNation() || gProduction.places == 0) {
        CloseWithFailure(dialog);
        return TRUE;
    }
    // This has to follow InitProductionBuildingControls, which enables the buttons according to
    // the building's production mask.
    EnableControl(dialog, IDC_PRODUCTION_AIR, false);
    EnableControl(dialog, IDC_PRODUCTION_GROUND, false);
    EnableControl(dialog, IDC_PRODUCTION_SEA, false);
    gProduction.balance = OwnerNation().funds;
    gProduction.keptRate = OwnerNation().marketRate;
    gProduction.candidates = static_cast<ProductionOrder*>(
        std::malloc(sizeof(ProductionOrder) * kProductionCandidateCapacity));
    if (!gProduction.candidates) {
        ErrorMessageBox("SetAllocate", kErrorNoMemory);
        CloseWithFailure(dialog);
        return TRUE;
    }
    GetBuildingPartyList(gProduction.building, gProduction.orders);
    RefillProductionLists(dialog);
    gProduction.orderCount = RowCount(dialog, IDC_PRODUCTION_ORDERS);
    gProduction.partyCount =
        CountNationParties(static_cast<int>(gProduction.owner) - 1) - gProduction.orderCount;
    ShowProductionCounters(dialog);

    EnableControl(dialog, IDC_PRODUCTION_ADD, false);
    EnableControl(dialog, IDC_PRODUCTION_REMOVE, false);
    EnableControl(dialog, IDC_PRODUCTION_DETAILS, false);
    CenterWindowOnScreen(dialog);
    return TRUE;
}

// The building's icon in its owner-drawn static.
void DrawBuildingIcon(const DRAWITEMSTRUCT* item)
{
    // The background is painted before the building is checked, so an invalid one leaves a plain
    // button-coloured area.
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (!IsBuildingIndex(gProduction.building))
        return;
    const Building& site = GetBuildingTable()[gProduction.building];
    DrawTerrainIcon(item->hDC, item->rcItem.left, item->rcItem.top, site.kind, site.owner);
}

INT_PTR OnProductionDrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID == static_cast<UINT>(IDC_PRODUCTION_BUILDING_ICON))
        DrawBuildingIcon(item);
    else
        DrawOwnerListItem(dialog, item);
    return TRUE;
}

// ---- drawing the rows ----

// Text of row `index` of the list or combo, cut to the buffer.
void RowText(HWND control, bool combo, int index, char* text, size_t size)
{
    text[0] = '\0';
    const LRESULT length = SendMessageA(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
    // The length excludes the terminator, so 255 characters fit a 256-byte buffer and 256 do not.
    // A text that does not fit is left empty rather than copied in part.
    if (length < 0 || static_cast<size_t>(length) >= size)
        return;
    SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
}

// The first column of a row's text up to the first tab, the second up to the
// next one.
void SplitColumns(char* text, const char** second)
{
    *second = "";
    // Works inside the caller's buffer by writing terminators over the tabs. "Tank\t  1200\t"
    // becomes "Tank" with second pointing at "  1200"; a text without a tab stays whole and second
    // is the empty string. The second column is valid only as long as that buffer.
    char* tab = std::strchr(text, '\t');
    if (!tab)
        return;
    *tab = '\0';
    char* rest = tab + 1;
    char* end = std::strchr(rest, '\t');
    if (end)
        *end = '\0';
    *second = rest;
}

const ListItemData* ItemDataOf(const DRAWITEMSTRUCT* item)
{
    const ULONG_PTR data = item->itemData;
    // A row can be drawn after its text was added and before its record is attached, when the data
    // is still 0. The value -1 is the list box's error result, so neither may be followed as a
    // pointer.
    if (data == 0 || static_cast<LONG_PTR>(data) == -1)
        return nullptr;
    return reinterpret_cast<const ListItemData*>(data);
}

// The weapon of an order-list row: the stored party's or the new order's.
unsigned OrderRowWeapon(const ListItemData& data)
{
    // In the allocation mode an entry with the flag set is a party that was moved in, so its
    // weapon is looked up through the party table like a stored one's.
    if (data.enabled == 1 && !gProduction.allocating)
        return data.id;
    return IsPartyId(data.id) ? GetPartyTable()[data.id].weapon : kNoWeapon;
}

void DrawOrderRowFrame(HDC dc, const RECT& r, const ListItemData& data)
{
    const unsigned weapon = OrderRowWeapon(data);
    if (weapon != kNoWeapon)
        DrawWeaponIcon(dc, r.left + 2, r.top + 2, static_cast<int>(weapon), data.nation);
    // Nothing is being built in the allocation mode, so its moved-in parties get the same waiting
    // text as stored ones.
    const bool isNew = data.enabled == 1 && !gProduction.allocating;
    DispText(dc, r.left + 38, r.top + 18, isNew ? kNewOrderText : kStoredPartyText, kTextSize, 0,
             0);
    // Draws a grey line along the top and bottom of the row; the bottom one is at bottom - 1
    // because a rectangle's lower edge lies outside it. The old pen goes back before the deletion,
    // since a pen must not be deleted while selected in a device context.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.right, r.top);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

// ---- the dialog ----

// Both modes of the dialog run alike: the tool buttons off while it is up,
// the map and the windows refreshed after it.
static void RunProductionDialog(HWND owner, DLGPROC proc)
{
    EnableUserControls(0, 1);
    SetProductionDialogOpen(true);
    // Windows asks for the row height of a fixed owner-drawn list while it creates the controls,
    // before WM_INITDIALOG. Setting the mode only in the initialiser would be too late for the
    // tall order rows.
    SetOwnerDrawMode(kOwnerDrawProduction);
    const INT_PTR result = RunModalDialog(kSelProductionTemplate, owner, proc, 0);
    // A result of -1 means the dialog could not be created, so there is nothing to refresh. OK,
    // Cancel and a failed initialisation all refresh. The controls are enabled again in every
    // case.
    if (result != -1) {
        FrameRedrawMapView();
        RefreshChildWindows();
    }
    EnableUserControls(1, 1);
    SetProductionDialogOpen(false);
}

void OpenSelProductionDialog(HWND owner)
{
    RunProductionDialog(owner, SelProductionDlgProc);
}

INT_PTR CALLBACK SelProductionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnProductionInit(dialog);
    case WM_MEASUREITEM:
        MeasureOwnerListItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        return OnProductionDrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND:
        OnProductionCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        OnProductionCancel(dialog);
        return TRUE;
    case WM_DESTROY:
        OnProductionDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

void OpenSetAllocateDialog(HWND owner)
{
    RunProductionDialog(owner, SetAllocateDlgProc);
}

INT_PTR CALLBACK SetAllocateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the start differs between the two procedures. Every other message goes to the shared
    // one, whose handlers branch on gProduction.allocating.
    if (message == WM_INITDIALOG)
        return OnAllocateInit(dialog);
    return SelProductionDlgProc(dialog, message, wParam, lParam);
}

int InitProductionBuildingControls(HWND dialog)
{
    const unsigned building = GetProductionBuilding();
    if (!IsBuildingIndex(building))
        return -1;
    const Building& site = GetBuildingTable()[building];
    // A building of nobody (or of the neutral side) has no nation whose
    // lists and funds the dialog could use.
    if (!IsNationNumber(site.owner) || site.owner != ListNation())
        return -1;
    // The icon itself is painted later by WM_DRAWITEM, so the sheet is loaded before the control
    // is marked for repainting.
    LoadTerrainIconSheet();
    InvalidateRect(GetDlgItem(dialog, IDC_PRODUCTION_BUILDING_ICON), nullptr, TRUE);
    char name[17] = {};
    // A kind beyond the terrain table leaves the name empty instead of reading past the table.
    if (site.kind < kTerrainKinds)
        CopyName16(name, GetTerrainTypeTable()[site.kind].name);
    SetDlgItemTextA(dialog, IDC_PRODUCTION_BUILDING_NAME, name);

    // The order here fixes the mask bits: bit 0 air, bit 1 ground, bit 2 sea. A mask of 6 disables
    // air, enables ground and sea, and returns 1. The callers use that index as the production
    // list number, so the two numberings must agree.
    static const int kRadios[3] = {IDC_PRODUCTION_AIR, IDC_PRODUCTION_GROUND, IDC_PRODUCTION_SEA};
    int first = -1;
    for (int list = 0; list < 3; ++list) {
        const bool allowed = (site.productionMask & (1u << list)) != 0;
        EnableControl(dialog, kRadios[list], allowed);
        if (allowed && first < 0)
            first = list;
    }
    // CheckRadioButton clears the other buttons within an id range. The range given runs from the
    // ground id to the air id, so the sea id has to lie between them for its button to be cleared
    // as well.
    if (first >= 0)
        CheckRadioButton(dialog, IDC_PRODUCTION_GROUND, IDC_PRODUCTION_AIR, kRadios[first]);
    return first;
}

void FillProductionCandidateList(HWND dialog, uint8_t rate, const ProductionOrder* candidates,
                                 long funds)
{
    HWND list = GetDlgItem(dialog, IDC_PRODUCTION_CANDIDATES);
    const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ClearListItems(dialog, IDC_PRODUCTION_CANDIDATES, 0);
    const Weapon* weapons = GetWeaponTable();
    // The list ends at the first unused pair or, when completely full, at the capacity; testing
    // the index first keeps the read inside the array.
    for (int i = 0; i < kProductionCandidateCapacity && candidates[i].id != kNoWeapon; ++i) {
        const Weapon& weapon = weapons[candidates[i].id];
        const long cost = GetProductionCost(weapon.price, rate);
        char name[17];
        CopyName16(name, weapon.name);
        char text[64];
        std::snprintf(text, sizeof text, "%-16s\t%6ld\t", name, cost);
        // Weapons that cost too much stay in the list with the flag 0, so their price and details
        // remain visible. With funds of 1000, a cost of 1000 is enabled and 1001 is not.
        AddListItemWithData(dialog, IDC_PRODUCTION_CANDIDATES, text, weapon.weaponType,
                            cost <= funds ? 1 : 0, static_cast<int>(gProduction.owner),
                            candidates[i].id);
    }
    if (top > 0)
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void FillProductionOrderList(HWND dialog, int places, const ProductionOrder* orders, int nation)
{
    ClearListItems(dialog, IDC_PRODUCTION_ORDERS, 0);
    // Limits the loop to the size of the order array, whatever count the caller passes.
    if (places > kBuildingPartySlots)
        places = kBuildingPartySlots;
    for (int i = 0; i < places; ++i) {
        const ProductionOrder& order = orders[i];
        if (order.id == kNoParty)
            continue;
        char name[17] = {};
        int type = 255;
        int colour = nation;
        // isNew decides which table the id belongs to: 12 is weapon 12 in a new order and party 12
        // in a stored entry. A stored party is shown in its own nation's colour, a new order in
        // the colour passed in. An id that fits neither case gets an empty name and no type.
        if (order.isNew == 1) {
            const Weapon& weapon = GetWeaponTable()[order.id];
            CopyName16(name, weapon.name);
            type = weapon.weaponType;
        } else if (IsPartyId(order.id)) {
            const Party& party = GetPartyTable()[order.id];
            CopyName16(name, party.name);
            if (party.weapon != kNoWeapon)
                type = GetWeaponTable()[party.weapon].weaponType;
            colour = static_cast<int>(GetPartyNation(order.id));
        }
        char text[64];
        std::snprintf(text, sizeof text, "%-16s\t \t", name);
        AddListItemWithData(dialog, IDC_PRODUCTION_ORDERS, text, type, order.isNew == 1 ? 1 : 0,
                            colour, order.id);
    }
}

void RepaintWindowNow(HWND window)
{
    // Invalidating alone would wait until the message queue is otherwise idle; UpdateWindow sends
    // the paint message at once.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// ---- the owner-drawn lists ----

void SetOwnerDrawMode(OwnerDrawMode mode)
{
    gOwnerDrawMode = mode;
}

void SetListHighlightColor(int colour)
{
    gListHighlightColor = colour;
}

int GetListHighlightColor()
{
    return gListHighlightColor;
}

int AddListItemWithData(HWND dialog, int control, const char* text, int icon, int enabled,
                        int nation, int id)
{
    const bool combo = IsCombo(control);
    HWND window = GetDlgItem(dialog, control);
    // The row owns this record once it is attached. On each failure path it is deleted here and -1
    // is returned, so the caller never has anything to free.
    auto* data = new (std::nothrow) ListItemData{};
    if (!window || !data) {
        delete data;
        return -1;
    }
    data->value = 0;
    data->icon = static_cast<uint16_t>(icon);
    data->nation = static_cast<uint8_t>(nation);
    data->enabled = static_cast<uint8_t>(enabled);
    data->id = static_cast<uint16_t>(id);
    const LRESULT index = SendMessageA(window, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                                       reinterpret_cast<LPARAM>(text));
    if (index < 0) {
        delete data;
        return -1;
    }
    // The record goes to the index the control returned, since a sorted list may have put the text
    // somewhere other than at the end.
    SendMessageA(window, combo ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(data));
    return static_cast<int>(index);
}

int AddListItemValue(HWND dialog, int control, const char* text, uint32_t value, int icon,
                     int enabled, int nation, int id)
{
    const int index = AddListItemWithData(dialog, control, text, icon, enabled, nation, id);
    if (index < 0)
        return -1;
    const LRESULT data =
        SendDlgItemMessageA(dialog, control, IsCombo(control) ? CB_GETITEMDATA : LB_GETITEMDATA,
                            static_cast<WPARAM>(index), 0);
    // The record is read back from the row because AddListItemWithData returns only the index. Its
    // value field was set to 0 there and is replaced here.
    if (data != 0 && data != -1)
        reinterpret_cast<ListItemData*>(data)->value = value;
    return index;
}

const ListItemData* GetListItem(HWND dialog, int control, int index)
{
    // Gives null for a negative index, one past the last row, or a row without a record. A
    // returned pointer belongs to the row and is valid only until that row is cleared, so copy
    // what is needed before refilling the list.
    if (index < 0 || index >= RowCount(dialog, control))
        return nullptr;
    const LRESULT data =
        SendDlgItemMessageA(dialog, control, IsCombo(control) ? CB_GETITEMDATA : LB_GETITEMDATA,
                            static_cast<WPARAM>(index), 0);
    if (data == 0 || data == -1)
        return nullptr;
    return reinterpret_cast<const ListItemData*>(data);
}

void FreeListOrComboItemData(HWND dialog, int control, int index)
{
    const ListItemData* data = GetListItem(dialog, control, index);
    if (!data)
        return;
    // The row's pointer is zeroed before the record is deleted, so a redraw or a second call finds
    // no record instead of a freed one.
    SendDlgItemMessageA(dialog, control, IsCombo(control) ? CB_SETITEMDATA : LB_SETITEMDATA,
                        static_cast<WPARAM>(index), 0);
    delete data;
}

void ClearListItems(HWND dialog, int control, int first)
{
    const UINT remove = IsCombo(control) ? CB_DELETESTRING : LB_DELETESTRING;
    // Runs from the last row down because deleting a row shifts the later ones. Rows before first
    // stay: a first of 2 keeps rows 0 and 1, and 0 empties the control. Each record is freed while
    // its row still exists, as the row holds the only pointer to it.
    for (int index = RowCount(dialog, control) - 1; index >= first && index >= 0; --index) {
        FreeListOrComboItemData(dialog, control, index);
        SendDlgItemMessageA(dialog, control, remove, static_cast<WPARAM>(index), 0);
    }
}

void ShowOrderCount(HWND dialog)
{
    // Writes the number of order rows alone into the party counter, without the nation's other
    // parties that ShowProductionCounters includes.
    SetNumberText(dialog, IDC_PRODUCTION_PARTIES, "%2d", RowCount(dialog, IDC_PRODUCTION_ORDERS));
}

void MeasureOwnerListItem(MEASUREITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    // Only the production dialog's order list needs the tall rows, which hold an icon and a status
    // line under the name. In the other mode the same control id gets the ordinary height.
    item->itemHeight = (id == IDC_PRODUCTION_ORDERS && gOwnerDrawMode == kOwnerDrawProduction)
                           ? kOrderRowHeight
                           : kCandidateRowHeight;
    item->itemWidth = id == IDC_COUNTRY_COMBO ? kCountryComboWidth : kOwnerListWidth;
}

void DrawOwnerListItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    if (id != IDC_PRODUCTION_ORDERS && id != IDC_PRODUCTION_CANDIDATES && id != IDC_COUNTRY_COMBO)
        return;
    // Windows sends item -1 for an empty list that has the focus, and there is no row to read or
    // draw.
    if (item->itemID == static_cast<UINT>(-1))
        return;
    // DrawFocusRect inverts pixels, so drawing the same rectangle again removes it. A change of
    // focus alone is handled by this single call, and the row beneath must not be repainted.
    if (item->itemAction == ODA_FOCUS) {
        DrawFocusRect(item->hDC, &item->rcItem);
        return;
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH back = CreateSolidBrush(selected ? kSelectedBack : RGB(255, 255, 255));
    FillRect(item->hDC, &item->rcItem, back);
    DeleteObject(back);
    const ListItemData* data = ItemDataOf(item);
    // A row with flag 0 or without a record gets the red text colour. The previous colour is put
    // back after drawing because the device context belongs to the control.
    const COLORREF oldColour =
        SetTextColor(item->hDC, data && data->enabled == 1 ? RGB(0, 0, 0) : kDisabledText);
    DrawProductionItem(dialog, item);
    SetTextColor(item->hDC, oldColour);
    // Filling the background wiped out the focus rectangle, so a full redraw of the focused row
    // has to draw it once more.
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(item->hDC, &item->rcItem);
}

void DrawProductionItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    const bool combo = IsCombo(id);
    char text[256];
    RowText(GetDlgItem(dialog, id), combo, static_cast<int>(item->itemID), text, sizeof text);
    const RECT& r = item->rcItem;
    HDC dc = item->hDC;
    // Combo entries are a single text without icon or columns, so they are finished here.
    if (combo) {
        DispText(dc, r.left, r.top + 2, text, kTextSize, 0, 0);
        return;
    }
    const ListItemData* data = ItemDataOf(item);
    const bool orderList = id == IDC_PRODUCTION_ORDERS && gOwnerDrawMode == kOwnerDrawProduction;
    if (orderList) {
        if (data)
            DrawOrderRowFrame(dc, r, *data);
    } else if (data && data->icon != 255) {
        DrawPartyIcon(dc, r.left + 2, r.top + 1, data->icon, data->nation);
    }
    const char* second = "";
    SplitColumns(text, &second);
    const int width = r.right - r.left;
    DispText(dc, r.left + (orderList ? 38 : 20), r.top + 2, text, kTextSize, 0, 0);
    // The second column starts two thirds of the way across the space right of the 20-pixel icon
    // margin. For a row 200 wide that is 20 + 180 / 3 * 2 = 140 pixels from the left; the division
    // comes first and drops any remainder.
    DispText(dc, r.left + 20 + (width - 20) / 3 * 2, r.top + 2, second, kTextSize, 0, 0);
}
