// Included last by the game and viewer sources: everything they need of the
// machine goes through the console, so the C library's own ways to it must not
// be used there.
#pragma once
#pragma GCC poison rand srand time printf puts getenv exit abort system
