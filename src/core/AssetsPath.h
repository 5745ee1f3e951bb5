/*
 * Holds compile-time strings that callers hand to the loaders, so it has no state and needs no
 * set-up. A mistyped path still compiles and shows up only when the resource is requested.
 * Constant names and resource names do not always match, so search for both when renaming a
 * resource.
 */
#pragma once
// Resource paths of views and tables, and the names of the shared thumbnail bundles.
struct AssetsPath {
    // ---- panels ----
    static constexpr const char* StartPanel = "Panel/StartPanel";
    static constexpr const char* LoadingPanel = "Panel/LoadingPanel";
    static constexpr const char* Toast = "Windows/Toast";
    static constexpr const char* GMPanel = "Panel/GMPanel";
    static constexpr const char* MatrixPanel = "Panel/MatrixPanel";
    static constexpr const char* RatePanel = "Windows/RatePanel";
    static constexpr const char* RateAwardPanel = "Windows/RateAwardPanel";
    static constexpr const char* DressPanel = "Panel/DressPanel";
    static constexpr const char* RoomPanel = "Panel/RoomPanel";
    // BookRewardSuitPanel::OnInit writes this same path as its own literal, so a change has to be
    // made in both places.
    static constexpr const char* BookRewardSuitPanel = "Windows/BookRewardSuitPanel";
    // Also spelled out as a literal in BookPanel::OnInit; keep the two equal.
    static constexpr const char* BookPanel = "Panel/BookPanel";
    // Has no folder prefix, unlike the other panel paths in this group.
    static constexpr const char* AirPanel = "AirPanel";
    // The constant ends in Panel but the resource ends in Window.
    static constexpr const char* AdsCongratulaPanel = "Windows/AdsCongratulaWindow";
    static constexpr const char* H5GamePanel = "Panel/H5GamePanel";

    // ---- scene pieces ----
    static constexpr const char* MainScene = "Scene/Main";
    // CommonObject::InsClickPtc builds the touch effect from this view, and expects children named
    // img_1 and img_2 with the stars from the third child on.
    static constexpr const char* ClickPtc = "Effect/clickPtc";

    // ---- templates loaded through the loader ----
    static constexpr const char* Role = "Prefabs/Role/Role";
    static constexpr const char* RoleItem = "Prefabs/Role/RoleItem";
    static constexpr const char* AddImage = "Prefabs/Role/AddImage";
    static constexpr const char* RoomGridRole = "Prefabs/Role/RoomGridRole";
    static constexpr const char* RoomRole = "Prefabs/Role/RoomRole";
    static constexpr const char* RoomRoleItem = "Prefabs/Role/RoomRoleItem";
    static constexpr const char* ColorItem = "Prefabs/Role/ColorItem";
    static constexpr const char* DressHorizontalItem = "Prefabs/Dress/DressHorizontalItem";
    static constexpr const char* DressVerticalItem = "Prefabs/Dress/DressVerticalItem";
    static constexpr const char* DressItem = "Prefabs/Dress/DressItem";
    static constexpr const char* RoomBodyVerticalItem = "Prefabs/Room/RoomBodyVerticalItem";
    static constexpr const char* RoomGridBodyItem = "Prefabs/Room/RoomGridBodyItem";
    static constexpr const char* RoomVerticalItem = "Prefabs/Room/RoomVerticalItem";
    static constexpr const char* RoomHorizontalItem = "Prefabs/Room/RoomHorizontalItem";
    static constexpr const char* RoomGridItem = "Prefabs/Room/RoomGridItem";
    static constexpr const char* RoomItem = "Prefabs/Room/RoomItem";
    static constexpr const char* RoomChatItem = "Prefabs/Room/RoomChatItem";
    // BookPanel.cpp keeps an equal path in kEntryTemplate, so moving the view means editing both.
    static constexpr const char* BookItem = "Prefabs/Suit/BookItem";

    // ---- tables ----
    static constexpr const char* GlobalTable = "Table/global";
    static constexpr const char* DressTable = "Table/deploy_dressup";
    static constexpr const char* DressPathTable = "Table/filepath";
    static constexpr const char* RoomTable = "Table/deploy_room";
    static constexpr const char* RoomPathTable = "Table/roomfilepath";
    static constexpr const char* BodyColorTable = "Table/total_color";
    // The table file is called deploy_shopsuit, a name that does not follow from the constant.
    static constexpr const char* SuitTable = "Table/deploy_shopsuit";
    static constexpr const char* BookTable = "Table/deploy_book";
    static constexpr const char* LanguageTable = "Table/default_language";

    // ---- thumbnail bundles ----
    static constexpr const char* Book = "book";
    static constexpr const char* DressCommon = "dresscommon";
    static constexpr const char* RoomCommon = "roomcommon";
};
