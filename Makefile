# The commands of the README. Each installs what is missing, then builds.
.PHONY: run test build deps windows web serve release

deps:
	@scripts/deps.sh

build: deps
	@scripts/build.sh

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

windows: deps
	@scripts/windows.sh

web: deps
	@scripts/web.sh

serve: web
	@node scripts/serve-web.mjs

release: deps
	@scripts/release.sh
