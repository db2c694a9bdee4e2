// Alliances between the four nations, from each nation's alliance mask.
#pragma once

// 1 when a equals b or nation a's alliance mask has bit b - 1. Nations outside
// 1..4 (0 none, 5 neutral) are allied with nobody, themselves included.
int IsAllied(unsigned a, unsigned b);
