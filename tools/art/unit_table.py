"""Which silhouette each large sprite gets.

Large sprite k is drawn for the weapon rows of resources/tables/weapons.csv
whose largeSprite is k. The table below gives each used index its family
(units.FAMILIES) and parameters, with the weapon's name for the reader.
An index that the weapon table uses but this table lacks gets its weapon
type's default; an index nothing uses stays empty.
"""

import csv
import os

# weapon type -> default family and parameters
TYPE_DEFAULT = {
    0: ("fighter", dict(wing="swept", tails=2)),
    1: ("attacker", dict(wing="swept", tails=1)),
    2: ("vtol", {}),
    3: ("transport_plane", {}),
    4: ("attack_heli", {}),
    5: ("transport_heli", {}),      # 機動歩兵 carried by helicopter
    6: ("tank", {}),
    7: ("light_tank", {}),
    8: ("scout", {}),
    9: ("spg", {}),
    10: ("air_defence", {}),
    11: ("supply", {}),
    12: ("apc", {}),                 # 機動歩兵 in armoured carriers
    13: ("carrier", {}),
    14: ("heli_carrier", dict(ski=True, L=26)),
    15: ("warship", {}),
    16: ("landing_ship", {}),
    17: ("cargo_ship", {}),
    18: ("infantry", {}),
}

F2 = dict(wing="swept", tails=2, L=27, span=22, wide=True)       # F-15 class
SU27 = dict(wing="swept", tails=2, L=28, span=24)
F4 = dict(wing="swept", tails=1, L=27, span=20, wide=True, sweep=0.32)
LEO2 = dict(L=25, tw=12, gl=11)

DESIGNS = {
    # -- 0 fighters
    0: ("Ｆ－２２", "fighter", dict(wing="diamond", tails=2, L=26, span=20)),
    1: ("Ｆ－１５", "fighter", F2),
    2: ("Ｆ－１６", "fighter", dict(wing="swept", tails=1, L=25, span=18)),
    3: ("Ｆ－１４", "fighter", dict(wing="swing", tails=2, L=27, span=26, wide=True, sweep=0.4)),
    4: ("Ｆ－１８", "fighter", dict(wing="swept", tails=2, L=26, span=20, sweep=0.2)),
    5: ("Ｓｕ－３３", "fighter", dict(SU27, canard=True)),
    6: ("Ｓｕ－２７", "fighter", SU27),
    7: ("ＭｉＧ－３１", "fighter", dict(wing="swept", tails=2, L=29, span=22, wide=True, sweep=0.22)),
    8: ("ＭｉＧ－２９", "fighter", dict(wing="swept", tails=2, L=25, span=20)),
    9: ("タイフーン", "fighter", dict(wing="delta", tails=1, canard=True, tailplane=False, L=26, span=20)),
    10: ("Ｆ－４Ｆ　ＩＣＥ", "fighter", F4),
    11: ("トーネードＡＤＶ", "fighter", dict(wing="swing", tails=1, L=28, span=20, sweep=0.55)),
    12: ("ラファールＤ", "fighter", dict(wing="delta", tails=1, canard=True, tailplane=False, L=25, span=19)),
    13: ("ラファールＭ", "fighter", dict(wing="delta", tails=1, canard=True, tailplane=False, L=25, span=20)),
    14: ("ミラージュ2000", "fighter", dict(wing="delta", tails=1, tailplane=False, L=25, span=18)),
    15: ("ミラージュＦ１", "fighter", dict(wing="swept", tails=1, L=26, span=16, sweep=0.3)),
    16: ("Ｆ－１５Ｊ", "fighter", F2),
    17: ("Ｆ－４ＥＪ改", "fighter", F4),
    18: ("殲撃１１型", "fighter", SU27),
    19: ("殲撃８型Ⅱ", "fighter", dict(wing="delta", tails=1, L=29, span=18)),
    20: ("殲撃７型", "fighter", dict(wing="delta", tails=1, L=24, span=16)),
    21: ("Ｆ－４Ｅ２０００", "fighter", F4),
    22: ("グリペン", "fighter", dict(wing="delta", tails=1, canard=True, tailplane=False, L=23, span=17)),
    23: ("ヤクトビゲン", "fighter", dict(wing="delta", tails=1, canard=True, tailplane=False, L=27, span=19)),
    24: ("Ｆ－１０４ＡＳＡ", "fighter", dict(wing="straight", tails=1, L=27, span=13)),
    # -- 1 attackers (bombs under the wings)
    25: ("Ｆ－１１７", "attacker", dict(wing="diamond", stealth=True, L=26, span=22)),
    26: ("Ｆ－１５Ｅ", "attacker", dict(F2, L=28)),
    27: ("Ａ－１０", "attacker", dict(wing="straight", tails=2, L=26, span=28, engines=2)),
    28: ("Ａ－６", "attacker", dict(wing="swept", tails=1, L=25, span=24, wide=True, sweep=0.15)),
    29: ("Ｓｕ－３４", "attacker", dict(SU27, canard=True, wide=True, L=29)),
    30: ("Ｓｕ－２４", "attacker", dict(wing="swing", tails=1, L=28, span=22, sweep=0.45)),
    31: ("Ｓｕ－２５", "attacker", dict(wing="swept", tails=1, L=25, span=22, sweep=0.12, engines=2)),
    32: ("トーネードＩＤＳ", "attacker", dict(wing="swing", tails=1, L=27, span=22)),
    33: ("アルファジェット", "attacker", dict(wing="swept", tails=1, L=22, span=18, sweep=0.2)),
    34: ("ジャギュア", "attacker", dict(wing="swept", tails=1, L=26, span=16, sweep=0.3)),
    35: ("Ｓ．エタンダール", "attacker", dict(wing="swept", tails=1, L=25, span=16, sweep=0.3)),
    36: ("Ｆ－２", "attacker", dict(wing="swept", tails=1, L=26, span=20)),
    37: ("Ｆ－１", "attacker", dict(wing="swept", tails=1, L=25, span=15, sweep=0.3)),
    38: ("Ｓｕ－３０ＭＫ", "attacker", dict(SU27, canard=True)),
    39: ("殲轟７型", "attacker", dict(wing="swept", tails=1, L=28, span=20, wide=True)),
    40: ("強撃５型", "attacker", dict(wing="swept", tails=1, L=26, span=17, sweep=0.35)),
    41: ("Ｆ－１５Ｉ", "attacker", dict(F2, L=28)),
    42: ("クフィル", "attacker", dict(wing="delta", tails=1, canard=True, tailplane=False, L=25, span=17)),
    43: ("Ａ－４Ｎ", "attacker", dict(wing="delta", tails=1, L=22, span=16)),
    44: ("ビゲン", "attacker", dict(wing="delta", tails=1, canard=True, tailplane=False, L=27, span=19)),
    45: ("ＡＭＸ", "attacker", dict(wing="swept", tails=1, L=24, span=18, sweep=0.25)),
    # -- 2 VTOL, 3 transport aircraft
    46: ("ハリアー", "vtol", {}),
    47: ("シーハリアー", "vtol", {}),
    48: ("Ｙａｋ－３８", "vtol", dict(yak=True)),
    49: ("輸送機", "transport_plane", {}),
    # -- 4 attack helicopters
    50: ("ＲＡＨ－６６", "attack_heli", dict(stealth=True, wings=False)),
    51: ("ＡＨ－６４", "attack_heli", dict(big=True)),
    52: ("ＡＨ－１", "attack_heli", {}),
    53: ("Ｋａ－５０", "attack_heli", dict(coax=True)),
    54: ("Ｍｉ－２４", "attack_heli", dict(big=True)),
    55: ("ティーガー", "attack_heli", {}),
    56: ("Ｈｋｐ－９Ａ", "attack_heli", dict(wings=False)),
    57: ("マングスタ", "attack_heli", {}),
    # -- 5 helicopter-borne infantry (transport helicopters)
    58: ("ＵＨ－６０", "transport_heli", dict(skids=False)),
    59: ("ＵＨ－１", "transport_heli", dict(L=22)),
    60: ("Ｍｉ－１７", "transport_heli", dict(big=True, skids=False, L=28)),
    61: ("Ｍｉ－８", "transport_heli", dict(big=True, skids=False, L=28)),
    62: ("リンクスＭｋ．９", "transport_heli", dict(L=22)),
    63: ("ピューマ", "transport_heli", dict(big=True, skids=False)),
    64: ("直昇９型", "transport_heli", dict(skids=False, L=22)),
    65: ("Ｈｋｐ－３Ｃ", "transport_heli", dict(L=22)),
    # -- 6 tanks
    66: ("Ｍ－１Ａ２", "tank", dict(L=25, tw=12, gl=11)),
    67: ("Ｍ－１", "tank", dict(L=25, tw=12, gl=10)),
    68: ("Ｔ－８０", "tank", dict(L=24, tw=10, gl=11, round_=True)),
    69: ("Ｔ－９０", "tank", dict(L=24, tw=10, gl=11, round_=True)),
    70: ("Ｔ－７２", "tank", dict(L=24, tw=10, gl=10, round_=True)),
    71: ("レオパルト２Ａ５", "tank", dict(LEO2, gl=12)),
    72: ("レオパルト２", "tank", LEO2),
    73: ("レオパルト１Ａ５", "tank", dict(L=24, tw=10, gl=12)),
    74: ("チャレンジャー２", "tank", dict(L=25, tw=12, gl=11)),
    75: ("チャレンジャー", "tank", dict(L=25, tw=11, gl=10)),
    76: ("ルクレルク", "tank", dict(L=24, tw=12, gl=11)),
    77: ("ＡＭＸ－３０Ｂ２", "tank", dict(L=23, tw=10, gl=10, round_=True)),
    78: ("９０式戦車", "tank", dict(L=24, tw=12, gl=11)),
    79: ("７４式戦車", "tank", dict(L=23, tw=10, gl=10, round_=True)),
    80: ("９８式戦車", "tank", dict(L=24, tw=11, gl=11, round_=True)),
    81: ("８８式戦車Ｃ", "tank", dict(L=23, tw=10, gl=10, round_=True)),
    82: ("メルカバＭｋ．３", "tank", dict(L=25, tw=12, gl=11, rear=True)),
    83: ("メルカバＭｋ．２", "tank", dict(L=25, tw=11, gl=10, rear=True)),
    84: ("マガフ７", "tank", dict(L=24, tw=10, gl=10)),
    85: ("Ｓｔｒｖ－１２２", "tank", dict(LEO2, gl=12)),
    86: ("Ｓｔｒｖ－１２１", "tank", LEO2),
    87: ("Ｓｔｒｖ－１０３", "tank", dict(L=24, turretless=True, gl=8)),
    88: ("Ｃ－１", "tank", dict(L=24, tw=11, gl=11)),
    # -- 7 light tanks and tank destroyers
    89: ("Ｍ－９０１", "light_tank", dict(wheeled=False, atgm=True)),
    90: ("ＢＲＤＭ－３", "light_tank", dict(wheeled=True, atgm=True, nwheels=2, L=19)),
    91: ("ヤグアル", "light_tank", dict(wheeled=False, atgm=True, L=21)),
    92: ("ストライカー", "light_tank", dict(wheeled=True, nwheels=4, L=22, gl=9)),
    93: ("ＶＣＡＣ　ＨＯＴ", "light_tank", dict(wheeled=True, atgm=True, nwheels=2, L=19)),
    94: ("９６式ＭＡＴ", "light_tank", dict(wheeled=True, atgm=True, nwheels=2, L=17)),
    95: ("８９式駆逐戦車", "light_tank", dict(wheeled=False, gl=10, L=21)),
    # -- 8 scout cars
    96: ("Ｍ－３", "apc", dict(turret=True, gl=5, L=21, boxy=True, ramp=False)),
    97: ("ＢＲＭ－１", "apc", dict(turret=True, gl=4, L=21, boxy=False, ramp=False)),
    98: ("フェネク", "scout", dict(L=18, nwheels=2, gun_=False)),
    99: ("ルクス", "scout", dict(L=22, nwheels=4, gl=5)),
    100: ("セイバー", "light_tank", dict(wheeled=False, L=18, gl=6)),
    101: ("ＡＭＸ－１０ＲＣ", "scout", dict(L=22, nwheels=3, gl=9)),
    102: ("８７式偵察警戒車", "scout", dict(L=21, nwheels=3, gl=5)),
    103: ("８５式ＡＴＧＷ", "scout", dict(L=18, nwheels=2, atgm=True)),
    104: ("ラムタ", "scout", dict(L=19, nwheels=2, gun_=False, tall=True)),
    105: ("Ｉｋｖ－９１", "light_tank", dict(wheeled=False, gl=10, L=21)),
    106: ("チェンタウロ", "scout", dict(L=24, nwheels=4, gl=10)),
    # -- 9 self-propelled guns and rocket launchers
    107: ("Ｍ－１０９Ａ６", "spg", dict(gl=13)),
    108: ("Ｍ－１０９Ａ１", "spg", dict(gl=11)),
    109: ("２Ｓ１９", "spg", dict(gl=14, L=25)),
    110: ("２Ｓ３", "spg", dict(gl=11)),
    111: ("ＰｚＨ２０００", "spg", dict(gl=15, L=26)),
    112: ("ＡＳ－９０", "spg", dict(gl=13)),
    113: ("１５５ＧＣＴ", "spg", dict(gl=12)),
    114: ("９９式自走砲", "spg", dict(gl=14)),
    115: ("７５式自走砲", "spg", dict(gl=11)),
    116: ("ＰＬＺ－４５", "spg", dict(gl=13)),
    117: ("８３式自走砲", "spg", dict(gl=11, open_top=True)),
    118: ("バンドカノン", "spg", dict(gl=14, L=26, open_top=True)),
    119: ("Ｍ－１０９Ｌ", "spg", dict(gl=13)),
    120: ("ＭＬＲＳ", "spg", dict(rocket=True)),
    121: ("ＢＭ３０", "spg", dict(rocket=True, wheeled=True)),
    # -- 10 air defence
    122: ("Ｍ－１６３", "air_defence", dict(twin=False)),
    123: ("２Ｓ６Ｍ", "air_defence", {}),
    124: ("ＺＳＵ－２３－４", "air_defence", {}),
    125: ("ゲパルト", "air_defence", {}),
    126: ("８７式自走高射砲", "air_defence", {}),
    127: ("ＰＧＺ－９５", "air_defence", {}),
    128: ("８８式対空自走砲", "air_defence", dict(radar=False)),
    129: ("Ｌｖｋｖ－９０", "air_defence", dict(twin=False)),
    130: ("ＳＩＤＡＭ２５", "air_defence", dict(radar=False)),
    131: ("アベンジャー", "air_defence", dict(missiles=True, wheeled=True, radar=False)),
    132: ("トールＭ１", "air_defence", dict(missiles=True)),
    133: ("ローラント", "air_defence", dict(missiles=True)),
    134: ("スターストリーク", "air_defence", dict(missiles=True, radar=False)),
    135: ("９３式近ＳＡＭ", "air_defence", dict(missiles=True, wheeled=True, radar=False)),
    136: ("チャパレル", "air_defence", dict(missiles=True, radar=False)),
    137: ("ＲＢＳ７０", "air_defence", dict(missiles=True, wheeled=True, radar=False)),
    138: ("パトリオット", "air_defence", dict(missiles=True, truck=True, radar=False, L=24)),
    139: ("ホーク", "air_defence", dict(missiles=True, truck=True, L=22)),
    140: ("Ｓ－３００ＰＭＵ", "air_defence", dict(missiles=True, truck=True, radar=False, L=25)),
    # -- 11 supply
    141: ("補給車", "supply", {}),
    # -- 12 armoured infantry carriers
    142: ("Ｍ－２", "apc", dict(turret=True, gl=5)),
    143: ("Ｍ－１１３", "apc", dict(L=20)),
    144: ("ＢＴＲ－Ｔ", "apc", dict(turret=True, boxy=False, gl=4, L=23)),
    145: ("ＢＭＰ－３", "apc", dict(turret=True, boxy=False, gl=7)),
    146: ("ＢＴＲ－８０", "apc", dict(wheeled=True, nwheels=4, turret=True, boxy=False, gl=4, L=24)),
    147: ("マルダー", "apc", dict(turret=True, gl=5, L=23)),
    148: ("フクス", "apc", dict(wheeled=True, nwheels=3, L=22)),
    149: ("ウォーリア", "apc", dict(turret=True, gl=6)),
    150: ("ＦＶ－４３２", "apc", dict(L=21)),
    151: ("サクソン", "apc", dict(wheeled=True, nwheels=2, L=20)),
    152: ("ＡＭＸ－１０Ｐ", "apc", dict(turret=True, gl=4, L=21)),
    153: ("ＶＡＢ", "apc", dict(wheeled=True, nwheels=2, L=20)),
    154: ("８９式装甲戦闘車", "apc", dict(turret=True, gl=6, L=23)),
    155: ("７３式装甲車", "apc", dict(L=21)),
    156: ("９６式装輪装甲車", "apc", dict(wheeled=True, nwheels=4, L=23)),
    157: ("８６式歩兵戦闘車", "apc", dict(turret=True, boxy=False, gl=5, L=21)),
    158: ("８５式兵員輸送車", "apc", dict(L=21)),
    159: ("ＷＺ－５５１", "apc", dict(wheeled=True, nwheels=3, turret=True, gl=4, L=22)),
    160: ("アチザリット", "apc", dict(boxy=False, L=24)),
    161: ("Ｓｔｒｆ－９０", "apc", dict(turret=True, gl=7, L=23)),
    162: ("Ｐｂｖ－３０２", "apc", dict(L=22)),
    163: ("ＶＣＣ－８０", "apc", dict(turret=True, gl=6, L=23)),
    164: ("ＶＣＣ－１", "apc", dict(L=21)),
    165: ("タイプ６６１４", "apc", dict(wheeled=True, nwheels=2, L=19)),
    # -- 13 carriers, 14 helicopter carriers
    166: ("ニミッツ", "carrier", dict(L=30)),
    167: ("クズネツォフ", "carrier", dict(L=30, ski=True)),
    168: ("シャルルドゴール", "carrier", dict(L=28)),
    169: ("インビンシブル", "heli_carrier", dict(ski=True, L=27)),
    170: ("ガリバルディ", "heli_carrier", dict(ski=True, L=25)),
    # -- 15 warships
    171: ("タイコンデロガ", "warship", dict(L=28, aegis=True, masts=2, vls=True)),
    172: ("アーレイバーク", "warship", dict(L=27, aegis=True, vls=True)),
    173: ("スプールアンス", "warship", dict(L=29, funnels=2)),
    174: ("キーロフ", "warship", dict(L=30, big=True, masts=2, vls=True)),
    175: ("スラヴァ", "warship", dict(L=29, big=True, vls=True)),
    176: ("ソブレメンヌイ", "warship", dict(L=28, masts=2)),
    177: ("ネウストラシムイ", "warship", dict(L=26)),
    178: ("ザクセン", "warship", dict(L=26, aegis=True, vls=True)),
    179: ("ブランデンブルク", "warship", dict(L=26, vls=True)),
    180: ("マンチェスター", "warship", dict(L=27)),
    181: ("ノーフォーク", "warship", dict(L=26, vls=True)),
    182: ("カサール", "warship", dict(L=27)),
    183: ("ラファイエット", "warship", dict(L=25, stealth=True)),
    184: ("こんごう", "warship", dict(L=28, aegis=True, vls=True)),
    185: ("むらさめ", "warship", dict(L=27, vls=True, funnels=2)),
    186: ("はたかぜ", "warship", dict(L=27, funnels=2)),
    187: ("旅海", "warship", dict(L=28, funnels=2)),
    188: ("旅滬", "warship", dict(L=27, funnels=2)),
    189: ("江衛", "warship", dict(L=24)),
    190: ("エイラート", "warship", dict(L=22)),
    191: ("ヴィスビィ", "warship", dict(L=22, stealth=True)),
    192: ("イェーテボルイ", "warship", dict(L=20)),
    193: ("ベネト", "warship", dict(L=29, big=True, masts=2)),
    194: ("デラペンヌ", "warship", dict(L=27, funnels=2)),
    # -- 16 landing ships, 17 transport ship, 18 infantry
    195: ("ワスプ", "landing_ship", dict(L=30)),
    196: ("イワンロゴフ", "landing_ship", dict(L=28, deck=False)),
    197: ("アルビオン", "landing_ship", dict(L=28, deck=False)),
    198: ("フードル", "landing_ship", dict(L=27)),
    199: ("おおすみ", "landing_ship", dict(L=28)),
    200: ("玉亭", "landing_ship", dict(L=24, deck=False, dock=False)),
    201: ("サンジョルジョ", "landing_ship", dict(L=26)),
    202: ("輸送艦", "cargo_ship", {}),
    203: ("歩兵", "infantry", {}),
}


def weapon_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def large_sprite_plan(weapons_csv):
    """{sprite index: (family, params, names)} for every large sprite index
    the weapon table uses, and {weapon type: small sprite index} checks."""
    plan = {}
    for r in weapon_rows(weapons_csv):
        wt = int(r["weaponType"])
        k = int(r["largeSprite"])
        if wt > 18 or k >= 208:
            continue
        if k not in plan:
            if k in DESIGNS:
                _, fam, params = DESIGNS[k]
            else:
                fam, params = TYPE_DEFAULT[wt]
            plan[k] = (fam, dict(params), [])
        plan[k][2].append(r["name"])
    return plan


def small_sprite_use(weapons_csv):
    """{small sprite index: set of weapon types} of the weapon table."""
    use = {}
    for r in weapon_rows(weapons_csv):
        wt = int(r["weaponType"])
        k = int(r["smallSprite"])
        if wt > 18 or k == 255:
            continue
        use.setdefault(k, set()).add(wt)
    return use
