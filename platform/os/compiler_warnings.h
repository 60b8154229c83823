// GCC 12 warns of an overlap (-Wrestrict) or an overflow (-Wstringop-overflow)
// inside the standard library's inlined copies where there is none: a text
// joined to a std::string ("." + name), a few bytes inserted into an empty
// vector. The lines it names are bracketed with these, which silence that one
// warning there and nowhere else; other compilers see nothing.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define ZARKON_GCC12_FALSE_POSITIVE_BEGIN(warning) _Pragma("GCC diagnostic push") _Pragma(warning)
#define ZARKON_GCC12_FALSE_POSITIVE_END _Pragma("GCC diagnostic pop")
#else
#define ZARKON_GCC12_FALSE_POSITIVE_BEGIN(warning)
#define ZARKON_GCC12_FALSE_POSITIVE_END
#endif

#define ZARKON_RESTRICT_WARNING "GCC diagnostic ignored \"-Wrestrict\""
#define ZARKON_OVERFLOW_WARNING "GCC diagnostic ignored \"-Wstringop-overflow\""
