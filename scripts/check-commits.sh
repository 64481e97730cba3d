#!/usr/bin/env bash
# Checks the messages of the commits since BASE (by default where the branch left main):
# scripts/check-commits.sh [BASE]. Each needs a subject of at most 72 characters, a blank line
# and a body that says why. Prints each commit that has not; fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-$(git merge-base HEAD main)}
status=0
for commit in $(git rev-list --reverse "$base"..HEAD); do
    subject=$(git log -1 --format=%s "$commit")
    second=$(git log -1 --format=%B "$commit" | sed -n 2p)
    body=$(git log -1 --format=%b "$commit" | tr -d '[:space:]')
    problem=
    if [ ${#subject} -gt 72 ]; then
        problem="subject of ${#subject} characters"
    elif [ -n "$second" ] || [ -z "$body" ]; then
        problem="no body after a blank line"
    fi
    if [ -n "$problem" ]; then
        echo "$(git rev-parse --short "$commit"): $problem: $subject"
        status=1
    fi
done
[ $status -eq 0 ] && echo "check-commits: every message since $(git rev-parse --short "$base") keeps the rule"
exit $status
