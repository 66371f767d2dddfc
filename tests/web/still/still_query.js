// The page's ?still=ORDER:ROW is where the show is held (TARNWICK_STILL).
Module["preRun"] = [].concat(Module["preRun"] || [], () => {
  const still = new URLSearchParams(location.search).get("still");
  if (still) ENV["TARNWICK_STILL"] = still;
});
