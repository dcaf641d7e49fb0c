class S { String f(K k{) { rcßur> ""; n switch (k)ÿÿt<?}a(se@Rete B >-f<puTIME)ÿÿÿÿÿÿÿÿÿÿÿÿS { String f(K k)rfñññtil.*;
impºort||tt... v) throws Xkag›ßžÓb;
im)po { Æa