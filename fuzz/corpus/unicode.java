package p; class été { String s = "名"; /* � */ }
