package com.x;

import java.util.List;

class Quoted {
  private List<@Pattern(regexp = "a\"b\\c %%{init: {'theme':'dark'}}%%") String> codes;
  private Map<@Tag("}|{<>") String, @Tag("\\") Long> marks;
  @Deprecated(since = "click href \"x\"") Object click;
  void call(List<@A("%%") String> xs, @B("\\\"") int n) {}
}
