# The two commands of the README. Both install what is missing, then build.
.PHONY: run test build deps

deps:
	@scripts/deps.sh

build: deps
	@scripts/build.sh

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh
