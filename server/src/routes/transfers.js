'use strict';

const express = require('express');
const {
  HttpError, TRANSFER_STATUSES, requireFriend, transferOut, userCache, canChangeStatus, recordedStatus,
  statusChangeRefusal,
} = require('../rules');
const { handle, bodyOf, parseLimit, requireString, parseFileDescription } = require('./common');

function transfersRoutes({ store }) {
  const router = express.Router();

  router.get('/', handle((req, res) => {
    const limit = parseLimit(req.query.limit, 50, 500);
    const lookup = userCache(store);
    const transfers = store.transfersOf(req.user.id, limit).map((row) => transferOut(store, row, lookup));
    res.json({ transfers });
  }));

  router.post('/initiate', handle((req, res) => {
    const body = bodyOf(req);
    const receiverId = requireString(body.receiverId, 'receiverId is required');
    const file = parseFileDescription(body);
    const receiver = requireFriend(store, req.user, receiverId);
    const row = store.insertTransfer({ senderId: req.user.id, receiverId: receiver.id, ...file });
    res.status(201).json({ transfer: transferOut(store, row) });
  }));

  router.patch('/:id', handle((req, res) => {
    const { status } = bodyOf(req);
    if (!TRANSFER_STATUSES.includes(status)) {
      throw new HttpError(400, `status must be one of ${TRANSFER_STATUSES.join(', ')}`);
    }
    const row = store.transaction(() => {
      const current = store.transferById(req.params.id);
      if (!current) throw new HttpError(404, 'Transfer not found');
      if (current.sender_id !== req.user.id && current.receiver_id !== req.user.id) {
        throw new HttpError(403, 'Only the sender or the receiver can update this transfer');
      }
      const recorded = recordedStatus(current, req.user.id, status);
      if (!canChangeStatus(current.status, recorded)) {
        throw new HttpError(409, statusChangeRefusal(current.status, recorded));
      }
      return store.setTransferStatus(current.id, recorded);
    });
    res.json({ transfer: transferOut(store, row) });
  }));

  return router;
}

module.exports = { transfersRoutes };
