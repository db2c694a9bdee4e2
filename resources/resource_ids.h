// Every resource id the program's .rc files and its C++ share: menus and
// commands, accelerators, icons, cursors, bitmaps, numeric dialog templates,
// the strings the code loads by id and the dialog controls the code talks to.
// Plain #defines, because windres reads this file through the C preprocessor
// (RC_INVOKED) and the C++ includes it as it is; it needs no other header, so
// the core (which never includes <windows.h>) can use it too. Each number is
// the resource's fixed id. Controls are grouped by the dialog code that owns
// them: a control number means something only inside its own template, so
// one number can carry a name per template.
#pragma once


// ---- Menus, accelerators and data tables ----
#define IDR_WEAPON_TABLE      164
#define IDR_PRODUCTION_TYPES  166
#define IDR_ACCELERATORS      300
#define IDR_MAIN_MENU         1000
#define IDR_COMMANDER_CLASSES 7002
// Three menus the resources carry and nothing loads: the test menu with the
// guest set-up entry, the developer's commands, the map label switches.
#define IDR_TEST_MENU         101
#define IDR_DEVELOPER_MENU    5000
#define IDR_LABEL_SWITCH_MENU 5001

// ---- Icons ----
#define IDI_MAIN           9000
#define IDI_VIEW_FRAME     9001
#define IDI_HQ             9002
#define IDI_NATION_WINDOW  9005
#define IDI_TERRAIN_WINDOW 9007
#define IDI_SMALL_WINDOW   9008

// ---- Cursors ----
#define IDCUR_MOVE 115

// ---- Bitmaps ----
#define IDB_PHASE_CELLS       136
#define IDB_MAP_FIRE          147
#define IDB_BUILDING_OVERLAYS 8010
#define IDB_MARKS             8011
#define IDB_CELL32            8012
#define IDB_CELL16            8013
#define IDB_NUMBER_MARKS      8020
#define IDB_TOOL_BACKGROUND   8100
#define IDB_SURRENDER         8795
#define IDB_BOMB_LAND32       8800
#define IDB_BOMB_WATER32      8802
#define IDB_COMMAND_FACES     8976
#define IDB_BOMB_WATER16      8993
#define IDB_BOMB_LAND16       8994

// ---- Menu and accelerator commands ----
#define IDM_NEW_GAME                2002
#define IDM_OPEN_GAME               2003
#define IDM_SAVE_GAME               2004
#define IDM_SAVE_GAME_AS            2005
#define IDM_PRODUCTION_EDITOR_OLD   2006
#define IDM_ENVIRONMENT             2007
#define IDM_QUIT                    2008
#define IDM_CLOSE_GAME              2009
#define IDM_NEXT_PARTY              2010
#define IDM_NEXT_BUILDING           2011
#define IDM_ZOOM                    2012
#define IDM_CONDITIONS              2013
#define IDM_END_PHASE               2014
#define IDM_WEAPON_WINDOW           2020
#define IDM_TERRAIN_WINDOW          2021
#define IDM_NATION_WINDOW           2022
#define IDM_TOOL_WINDOW             2030
#define IDM_HQ_WINDOW               2031
#define IDM_UNIT_LIST_WINDOW        2032
#define IDM_STATUS_WINDOW           2033
#define IDM_SELECTED_UNIT_WINDOW    2034
#define IDM_SELECTED_TERRAIN_WINDOW 2035
#define IDM_CASCADE                 2036
#define IDM_TILE                    2037
#define IDM_ARRANGE_ICONS           2038
#define IDM_HELP_INDEX              2040
#define IDM_HELP_SEARCH             2041
#define IDM_HELP_ON_HELP            2042
#define IDM_ABOUT                   2043
#define IDM_POST_GAME_OVER          2901
#define IDM_GUEST_SETUP             40001
#define IDM_PRODUCTION_EDITOR       40004
#define IDM_LABEL_WINDOW            40006
#define IDM_CHAT_WINDOW             40007
#define IDM_HEX_FRAME               40008
#define IDM_HOME_PAGE               40009
#define IDM_HOST_NETWORK_GAME       40010
#define IDM_JOIN_NETWORK_GAME       40011
#define IDM_DELEGATE                40012
#define IDM_BATTLE_SCENE_TEST       40013
#define IDM_FLIP_PARTY_SW           40014
#define IDM_FLIP_BUILD_SW           40015
#define IDM_FLIP_WIN_SW             40016

// ---- Dialog templates with numeric ids ----
#define IDD_HOST_SELECT        104
#define IDD_CONNECT_WAIT       105
#define IDD_NETWORK_CONDITIONS 106
#define IDD_ABOUT              114
#define IDD_ENV_SETTINGS       116
#define IDD_ENV_BATTLE_PAGE    117 // page n uses template 117 + n
#define IDD_CONDITIONS         121
#define IDD_CHAT_DIALOG        148
#define IDD_BATTLE_PREDICTION  151
#define IDD_BATTLE_RESULT      152
#define IDD_SURRENDER_NOTICE   153
#define IDD_SURRENDER_QUESTION 154
#define IDD_FILE_PREVIEW       316
#define IDD_RECEIVE_PROGRESS   353
#define IDD_SEND_PROGRESS      367
#define IDD_BATTLEFIELD_NAME   503
#define IDD_OPENING            10001
#define IDD_PRODUCT_RENAME     10002
#define IDD_VICTORY_LABEL      10004
#define IDD_NET_CONNECT        10005
#define IDD_NETWORK_PREVIEW    10006
#define IDD_DATA_SEND_WAIT     10007
#define IDD_REAL_FIGHT_TEST    10008
#define IDD_NET_WAIT           10009
#define IDD_HOST_ADDRESS       10030

// ---- Strings the program loads by id ----
#define IDS_NEW_GAME_NAME         3
#define IDS_HQ_CAPTION            4
#define IDS_AMBUSH_NOTICE         5 // "と遭遇、戦闘が発生しました。", after "敵" and the weapon
#define IDS_TERRAIN_PANEL_TITLE   6
#define IDS_CANNOT_OPEN           22001
#define IDS_CANNOT_READ           22002
#define IDS_CANNOT_WRITE          22003
#define IDS_BAD_FILE_NAME         22005
#define IDS_NO_BITMAP             22011
#define IDS_NO_MEMORY_DC          22012
#define IDS_CANNOT_DRAW           22013
#define IDS_NO_MEMORY             22021
#define IDS_BAD_PLAYER_SETTING    22100
#define IDS_CANNOT_OCCUPY         22104
#define IDS_NO_ENEMY_LEFT         22105
#define IDS_LEAVE_WITHOUT_SAVING  22106 // "セーブせずに終了します。よろしいですか。"
#define IDS_OVERWRITE_QUESTION    22107 // "そのファイル名は存在しています。上書きしますか。"
#define IDS_FIRST_COUNTRY_NAME    22200 // 22200-22210: the 11 origin countries
#define IDS_WEAPON_TYPE_NAME      22400
#define IDS_MOVE_TYPE_NAME        22600
#define IDS_DIFFICULTY_NAME       22700
#define IDS_WEAPON_STOCK          22801 // "兵器ストック"
#define IDS_ALLOCATE_TITLE        22802 // "配　置"
#define IDS_ALLOCATE_COST         22803 // "費用"
#define IDS_CARRIED_CARGO         22814
#define IDS_RUINED                22815
#define IDS_COMMAND_TOOLTIP_FIRST 22816
#define IDS_SURRENDERED           22822 // "降伏"
#define IDS_DEFEAT                22823 // "敗北"
#define IDS_VICTORY               22824 // "勝利"
#define IDS_TERRAIN_LEGEND        22829 // rows 0-8: 22829-22837
#define IDS_INCOME                22835
#define IDS_TERRAIN_MOVE          22838
#define IDS_TERRAIN_DEFENCE       22839
#define IDS_TERRAIN_TITLE         22840
#define IDS_GOTHIC_FACE           22842
#define IDS_UNIT_LIST_TITLE       22853
#define IDS_UNIT_LIST_STATUS      22854 // + status rank
#define IDS_UNIT_LIST_BUTTON      22862 // + button 0-2
#define IDS_UNIT_LIST_COUNT       22865
#define IDS_NATION_NAME           22866
#define IDS_TURN                  22867
#define IDS_FUNDS                 22868
#define IDS_NATION_TITLE          22869
#define IDS_STATUS_TABLE_TITLE    22870
#define IDS_STATUS_ZERO_COUNT     22871
#define IDS_CARRYING              22884 // "以下の部隊を乗せています。"
#define IDS_THINK_CAPTION         22885 // "コンピュータ陣営思考中"
#define IDS_SUPPLY_IN_BASE        22886 // "収納中の時"
#define IDS_SUPPLY_VEHICLE        22887 // "か、補給車の回りで"
#define IDS_SUPPLY_POSSIBLE       22888 // "、補給可能です。"
#define IDS_NO_SUPPLY             22889 // "補給できません。"
#define IDS_OCCUPY                22890 // "占領"
#define IDS_CROSS_RIVER           22891 // "渡河"
#define IDS_ABILITY_TAIL          22892 // "が、可能です。"
#define IDS_JOIN                  22893 // "・"
#define IDS_BOARDING_TAIL         22894 // "に、搭乗可能です。"
#define IDS_CARRY_CLASSES         22895 // 22895-22899: helicopters ... infantry
#define IDS_CARRY_JOIN            22900 // "が、"
#define IDS_CARRY_TAIL            22901 // "部隊搭載可能です。"
#define IDS_INDIRECT_YES          22902 // "可能"
#define IDS_INDIRECT_NO           22903 // "不可能"
#define IDS_WEAPON_LIST_TITLE     22904
#define IDS_ENV_FIRST_TAB         22915 // "戦闘表示", "マップ表示", "ウィンドウ", "サウンド"
#define IDS_STATUS_ZERO_INCOME    22919
#define IDS_LABEL_WINDOW_TITLE    22922
#define IDS_TOOL_CAPTION          22924
#define IDS_ANNIHILATED           22934 // "滅亡"
#define IDS_DRAW                  22935 // "引分"
#define IDS_PROGRAM_NAME          22936
#define IDS_EXPECTED_ATTACK       22970 // "予想攻撃力"
#define IDS_EXPECTED_DEFENCE      22971
#define IDS_ATTACK                22972
#define IDS_DEFENCE               22973
#define IDS_PARTY_NAME            22974
#define IDS_WEAPON_NAME           22975
#define IDS_SURRENDERER_FORMAT    22976 // "%sが"
#define IDS_CAPTURER_FORMAT       22977 // "%sに"
#define IDS_NATION_FORMAT         22978 // "%sは"
#define IDS_BAD_HOST_ADDRESS      22990
#define IDS_HELP_NOT_OPENED       22992 // "ヘルプのページを開けませんでした。"

// ---- Dialog controls, by the code that owns the dialog ----

// dialogs/battle_dialogs
#define IDC_BATTLE_OK                     20001
#define IDC_BATTLE_CANCEL                 20002
#define IDC_BATTLE_LINE                   20003 // the etched line above the buttons
#define IDC_TEMP_BATTLE_ATTACKER_ATTACK   21002
#define IDC_TEMP_BATTLE_DEFENDER_ATTACK   21003
#define IDC_TEMP_BATTLE_ATTACKER_DEFENCE  21004
#define IDC_TEMP_BATTLE_DEFENDER_DEFENCE  21005
#define IDC_TEMP_BATTLE_ATTACKER_ICON     21071
#define IDC_TEMP_BATTLE_DEFENDER_ICON     21072
#define IDC_TEMP_BATTLE_ATTACKER_MACHINES 21073
#define IDC_TEMP_BATTLE_DEFENDER_MACHINES 21074
#define IDC_TEMP_BATTLE_ATTACKER_PARTY    21075
#define IDC_TEMP_BATTLE_DEFENDER_PARTY    21076
#define IDC_TEMP_BATTLE_ATTACKER_WEAPON   21077
#define IDC_TEMP_BATTLE_DEFENDER_WEAPON   21078

// dialogs/battle_scene
#define IDC_REAL_FIGHT_TEST_ATTACKER_WEAPON   3563
#define IDC_REAL_FIGHT_TEST_ATTACKER_TERRAIN  3564 // hidden
#define IDC_REAL_FIGHT_TEST_ATTACKER_MACHINES 3565
#define IDC_REAL_FIGHT_TEST_ATTACKER_LOSSES   3566
#define IDC_REAL_FIGHT_TEST_DEFENDER_WEAPON   3567
#define IDC_REAL_FIGHT_TEST_DEFENDER_TERRAIN  3568 // hidden
#define IDC_REAL_FIGHT_TEST_DEFENDER_MACHINES 3569
#define IDC_REAL_FIGHT_TEST_DEFENDER_LOSSES   3570
#define IDC_REAL_FIGHT_TEST_PLAY              3571
#define IDC_REAL_FIGHT_TEST_ATTACKER_PICTURE  3572
#define IDC_REAL_FIGHT_TEST_DEFENDER_PICTURE  3573

// dialogs/bmp16_dialog
#define IDC_BMP16_OK 20003

// dialogs/charge_site_dialog
#define IDC_CHARGE_OK     20001
#define IDC_CHARGE_CANCEL 20002
#define IDC_CHARGE_BLUE   20006 // 20006-20009: BLUE, RED, GREEN, YELLOW
#define IDC_CHARGE_YELLOW 20009

// dialogs/chat_window
#define IDC_CHAT_RECIPIENTS 3559

// dialogs/conditions_dialog (the chat controls IDC_CHAT_* are shared with the chat window)
#define IDC_SETUP_PREVIEW       3000
#define IDC_MAP_TITLE           3001
#define IDC_PREVIEW_IMAGE       3002 // 3002-3005: preview modes 0-3
#define IDC_PREVIEW_COUNTS      3005
#define IDC_FOG_OF_WAR          3006
#define IDC_VICTORY_LABELS      3007
#define IDC_LABELS_ON_PARTIES   3008
#define IDC_LABELS_ON_BUILDINGS 3009
#define IDC_TURN_LIMIT          3010
#define IDC_PARTY_LIMIT         3011
#define IDC_FIRST_ROW_CONTROL   3012 // row n: 3012 + 12n + offset
#define IDC_NET_STATUS          3060
#define IDC_CHAT_LIST           3062
#define IDC_CHAT_ALL            3063
#define IDC_CHAT_BLUE           3064 // 3064-3067: Blue, Red, Green, Yellow
#define IDC_CHAT_TEXT           3068
#define IDC_CHAT_SEND           3069
#define IDC_NET_START           20001
#define IDC_NET_CANCEL          20002

// dialogs/env_settings
#define IDC_ENV_APPLY                3601
#define IDC_ENV_REAL_FIGHT           3610
#define IDC_ENV_REAL_FIGHT_FULL      3611
#define IDC_ENV_REAL_FIGHT_SIMPLE    3612
#define IDC_ENV_OTHER_BATTLES        3613
#define IDC_ENV_COUNTS               3620
#define IDC_ENV_BOMBS                3621
#define IDC_ENV_PARTY_LABELS         3623
#define IDC_ENV_BUILDING_LABELS      3624
#define IDC_ENV_VICTORY_LABELS       3625
#define IDC_ENV_LABEL_SMALL          3626
#define IDC_ENV_LABEL_LARGE          3627
#define IDC_ENV_DOCKING              3630
#define IDC_ENV_DOCK_TOP             3631
#define IDC_ENV_DOCK_BOTTOM          3632
#define IDC_ENV_DOCK_FREE            3633
#define IDC_ENV_PALETTE_TOP_LEFT     3634
#define IDC_ENV_PALETTE_BOTTOM_LEFT  3635
#define IDC_ENV_PALETTE_TOP_RIGHT    3636
#define IDC_ENV_PALETTE_BOTTOM_RIGHT 3637
#define IDC_ENV_SAMPLE_FRAME         3638
#define IDC_ENV_MUSIC                3640
#define IDC_ENV_SOUND_EFFECTS        3641
#define IDC_ENV_CHIME                3642
#define IDC_ENV_CHIME_COUNT          3643
#define IDC_ENV_CHIME_SELECT         3644

// model/file_preview
#define IDC_PREVIEW_COMMENTS 1198

// dialogs/game_result
#define IDC_RESULT_CLOSE 20003 // "終了" on pages 0 and 8, "次へ" on the graph pages
#define IDC_RESULT_BACK  20004 // "戻る": back to the table; hidden on page 0

// dialogs/host_address
#define IDC_HOST_ADDRESS_EDIT 1301
#define IDC_HOST_PORT_EDIT    1302

// frame/label_window
#define IDC_LABEL_COMMENT_EDIT 3556

// dialogs/nation_dialogs
#define IDC_NATION_INCOME      21056
#define IDC_NATION_FUNDS       21057
#define IDC_NATION_RATE        21058
#define IDC_NATION_FIRST_ICON  21059 // 21059-21064
#define IDC_NATION_FIRST_COUNT 21065 // 21065-21070
#define IDC_NATION_NAME        23000
#define IDC_NATION_TURN        23001
#define IDC_PLACE_ON_LIST      24006

// dialogs/nation_setup
#define IDC_SETUP_OK           20001
#define IDC_SETUP_CANCEL       20002
#define IDC_SETUP_COUNTRY_INFO 20015
#define IDC_SETUP_SPEAKER      20017
#define IDC_SETUP_TEXT1        21001
#define IDC_SETUP_MAP_TITLE    21055
#define IDC_SETUP_SCROLL       21081
#define IDC_SETUP_TEXT2        21121
#define IDC_SETUP_NATION_NAME  23000
#define IDC_SETUP_BUDGET       23001
#define IDC_SETUP_NATION_LIST  25001
#define IDC_SETUP_TYPE_LIST    25002
#define IDC_SETUP_ANTHEM_LIST  25003
#define IDC_SETUP_NOT_PLAYING  26007
#define IDC_SETUP_HUMAN        26008
#define IDC_SETUP_COMPUTER     26009
#define IDC_SETUP_HARD         26010
#define IDC_SETUP_NORMAL       26011
#define IDC_SETUP_EASY         26012
#define IDC_SETUP_FOG          27003
#define IDC_SETUP_FIRST_ALLY   27004 // 27004-27007: Blue, Red, Green, Yellow

// dialogs/net_progress
#define IDC_NET_PROGRESS_BAR      1223
#define IDC_RECEIVE_PROGRESS_TEXT 1224

// dialogs/net_setup
#define IDC_SESSION_SEARCH_BUTTON 3
#define IDC_NET_DIALOG_STATUS     3060
#define IDC_NET_DIALOG_LIST       3061
#define IDC_NET_CONNECTION_LIST   3560
#define IDC_MAP_NEXT_BUTTON       3562
#define IDC_BATTLEFIELD_EDIT      3610

// dialogs/notices
#define IDC_NOTICE_OK         20001
#define IDC_NOTICE_CANCEL     20002
#define IDC_NOTICE_CLOSE      20004
#define IDC_NOTICE_PICTURE    21071 // the crash notice's hex picture, 34 x 34
#define IDC_NOTICE_PARTY_NAME 21076 // the crashed party's name
#define IDC_NOTICE_RUIN_TEXT  21119 // the ruin notice's painted line
#define IDC_NOTICE_CARGO_LINE 21120 // "輸送中でした。" when it carried cargo
#define IDC_NOTICE_TEXT_FRAME 23000 // the frame around the occupation lines

// dialogs/own_file_dialog
#define IDC_CLASS_UP_OK      20001
#define IDC_OWN_CANCEL       20002
#define IDC_OWN_OK           20003
#define IDC_OWN_PAGE_ALL     20005 // 20005-20009: comment pages 0-4
#define IDC_OWN_FOLDER_LABEL 21054
#define IDC_OWN_TITLE        21055
#define IDC_CLASS_UP_PICTURE 21071
#define IDC_OWN_DIFFICULTY   21117
#define IDC_OWN_INSIGNIA     21118
#define IDC_OWN_NAME         23000
#define IDC_OWN_FILE_LIST    24000
#define IDC_OWN_COMMENTS     24002
#define IDC_OWN_FOLDER_LIST  24003
#define IDC_OWN_DRIVE_LIST   25000
#define IDC_OWN_PREVIEW_BOX  26000
#define IDC_OWN_IMAGE        26001 // 26001-26003: preview modes 1-3
#define IDC_OWN_BUILDING     26002
#define IDC_OWN_UNIT         26003

// dialogs/party_dialogs
#define IDC_PARTY_OK              20001
#define IDC_PARTY_CANCEL          20002
#define IDC_REPLENISH_COST        21006 // "%6ld"
#define IDC_RETIRE_CHOSEN         21006 // "%2d", rows selected
#define IDC_RETIRE_LISTED         21007 // "%2d", rows listed
#define IDC_RETIRE_FIRST_HEAD     21008 // 21008-21015: NO TP 部隊名 兵器名 機数 Ｌｖ 士気 Full
#define IDC_RETIRE_LABEL          21016 // "退役数"
#define IDC_RETIRE_SLASH          21017 // "/"
#define IDC_REPLENISH_MACHINES    21052 // "%2d→%2d"
#define IDC_REPLENISH_FUNDS       21057 // "%10ld", the funds after the purchase
#define IDC_REPLENISH_ICONS       21071 // one icon a machine
#define IDC_REPLENISH_PICTURE     21072 // the party's hex picture
#define IDC_REPLENISH_WEAPON_NAME 21075
#define IDC_REPLENISH_PARTY_NAME  21076
#define IDC_RETIRE_LIST           24006

// dialogs/production_dialog
#define IDC_PRODUCTION_OK            20001
#define IDC_PRODUCTION_CANCEL        20002
#define IDC_PRODUCTION_ADD           20011
#define IDC_PRODUCTION_REMOVE        20012
#define IDC_PRODUCTION_DETAILS       20013
#define IDC_PRODUCTION_PARTIES       21006
#define IDC_PRODUCTION_PARTY_LIMIT   21007
#define IDC_PRODUCTION_FUNDS         21057
#define IDC_PRODUCTION_RATE          21058
#define IDC_PRODUCTION_BUILDING_ICON 21071
#define IDC_PRODUCTION_BUILDING_NAME 21072
#define IDC_PRODUCTION_STOCK_LABEL   21079
#define IDC_PRODUCTION_CAPACITY      21114
#define IDC_ALLOCATE_COST_LABEL      21115
#define IDC_ALLOCATE_COST            21116
#define IDC_PRODUCTION_ORDERS        24004
#define IDC_PRODUCTION_CANDIDATES    24005
#define IDC_COUNTRY_COMBO            25001 // the production-type editor's owner-drawn combo
#define IDC_PRODUCTION_GROUND        26004
#define IDC_PRODUCTION_SEA           26005
#define IDC_PRODUCTION_AIR           26006

// dialogs/production_types
#define IDC_EDITOR_OK          20001
#define IDC_EDITOR_CANCEL      20002
#define IDC_EDITOR_ADD         20011
#define IDC_EDITOR_REMOVE      20012
#define IDC_EDITOR_DETAILS     20013
#define IDC_EDITOR_RENAME      20014
#define IDC_EDITOR_COUNT       21006
#define IDC_EDITOR_COUNT_LIMIT 21007
#define IDC_RENAME_EDIT        23000
#define IDC_EDITOR_TYPE_LIST   24004
#define IDC_EDITOR_CANDIDATES  24005
#define IDC_EDITOR_COUNTRY     25001
#define IDC_EDITOR_USER_TYPE   25002
#define IDC_EDITOR_GROUND      26004
#define IDC_EDITOR_SEA         26005
#define IDC_EDITOR_AIR         26006

// dialogs/save_flow
#define IDC_TAB_DIALOG_TAB    5000
#define IDC_CAMPAIGN_PICTURE  21079
#define IDC_FILE_SAVE_NAME    23001
#define IDC_FILE_SAVE_FILES   24000
#define IDC_FILE_SAVE_FOLDERS 24003
#define IDC_FILE_SAVE_DRIVES  25000

// dialogs/surrender_dialogs
#define IDC_SITE_COUNT_OK         20001
#define IDC_SURRENDER_OK          20001
#define IDC_SURRENDER_CANCEL      20002
#define IDC_SURRENDER_SECOND_NAME 21002 // "%sに" (154)
#define IDC_SURRENDER_FIRST_NAME  21003 // "%sが" / "%sは"
#define IDC_SITE_COUNT_TABLE      21071
#define IDC_SURRENDER_PICTURE     21071

// frame/terrain_window
#define IDC_TERRAIN_LEGEND 21071
#define IDC_TERRAIN_LIST   24006

// frame/unit_list
#define IDC_UNIT_LIST_INFO   20019
#define IDC_UNIT_LIST_RENAME 20020
#define IDC_UNIT_LIST_SELECT 20021
#define IDC_PARTY_NAME_EDIT  23000

// dialogs/weapon_details
#define IDC_WEAPON_DETAILS_OK   20001
#define IDC_WEAPON_DETAILS_FORM 20032

// frame/weapon_list
#define IDC_WEAPON_LIST_HEAD 21008 // + column 0-10
#define IDC_WEAPON_LIST_BOX  24006

// ---- The resource library JTLibR (reslib/jtlibr.rc), a module of its own ----
#define IDD_JTLIBR_ABOUT       101 // version information (Japanese and English)
#define IDD_JTLIBR_PAGE1       102 // player name page
#define IDD_JTLIBR_PAGE2       103 // list page
#define IDD_JTLIBR_PAGE3       104 // session page
#define IDD_JTLIBR_GAME        105 // game name
#define IDD_JTLIBR_DEBUG_INPUT 106 // debug input window
#define IDD_JTLIBR_MESSAGE     107 // message window; its title is set at run time
#define IDD_JTLIBR_LOBBY_WAIT  108 // lobby connection wait
#define IDS_JTLIBR_TEST        1 // "TEST"

// Its controls.
#define IDC_JTLIBR_PLAYER_NAME  1000 // 102: edit
#define IDC_JTLIBR_PAGE2_CANCEL 1003 // 103: キャンセル (104 uses 1003 for 検索)
#define IDC_JTLIBR_SEARCH       1003 // 104: 検索(&S)
#define IDC_JTLIBR_PAGE2_LIST   1006 // 103: list box
#define IDC_JTLIBR_SESSION_LIST 1007 // 104: list box
#define IDC_JTLIBR_JOIN         1008 // 104: 参加
#define IDC_JTLIBR_CREATE       1009 // 104: 作成
#define IDC_JTLIBR_GAME_NAME    1013 // 105: edit
#define IDC_JTLIBR_DEBUG_EDIT   1014 // 106: edit
#define IDC_JTLIBR_WAIT_TEXT    1015 // 108: "接続中．．．"
